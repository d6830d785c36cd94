// Runs every script of this folder through tarnwick-script and compares what it prints with the
// files beside it: NAME.out holds the expected standard output, NAME.err (when present) the
// expected standard error. A script with a .err file must fail: with status 1 when the error is
// a compile message ("[Error] ..."), else with status 2. Each script that runs is also compiled
// to a container, which must run with the same output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = TARNWICK_PROGRAMS_DIR;
const std::string kHost = TARNWICK_SCRIPT_HOST;

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the host in the scripts' folder, so that messages name the script as given.
Outcome runHost(const std::string& arguments, const fs::path& scratch) {
    const fs::path out = scratch / "stdout";
    const fs::path err = scratch / "stderr";
    const std::string command = "cd '" + kFolder.string() + "' && '" + kHost + "' " + arguments +
                                " < /dev/null > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = readText(out);
    outcome.err = readText(err);
    return outcome;
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFolder))
        if (entry.path().extension() == ".ps") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Programs : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("tarnwick-programs-" + GetParam());
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    fs::path scratch_;
};

TEST_P(Programs, PrintWhatTheyShould) {
    const std::string name = GetParam();
    const fs::path errFile = kFolder / (name + ".err");
    const std::string expectedOut = readText(kFolder / (name + ".out"));
    const std::string expectedErr = fs::exists(errFile) ? readText(errFile) : "";
    const int expectedStatus = expectedErr.empty()                    ? 0
                               : expectedErr.rfind("[Error]", 0) == 0 ? 1
                                                                      : 2;

    const Outcome run = runHost("run " + name + ".ps", scratch_);
    EXPECT_EQ(run.out, expectedOut);
    EXPECT_EQ(run.err, expectedErr);
    EXPECT_EQ(run.status, expectedStatus);
    if (expectedStatus == 1) return;

    const fs::path container = scratch_ / (name + ".cps");
    const Outcome compiled =
        runHost("compile " + name + ".ps -o '" + container.string() + "'", scratch_);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    const Outcome fromContainer = runHost("run '" + container.string() + "'", scratch_);
    EXPECT_EQ(fromContainer.out, run.out);
    EXPECT_EQ(fromContainer.status, run.status);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Programs, ::testing::ValuesIn(scriptNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
