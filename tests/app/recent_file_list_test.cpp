/*
 * Tests the recent-file list through its public calls. Adding puts a name at the top and keeps at
 * most five entries. A name already listed, compared with ASCII case folded, moves instead of
 * repeating, and the exact text NONAME is skipped. at() answers an empty string outside the range,
 * and a helper reads the whole list top to bottom so each test compares the full order at once.
 */
#include "app/recent_file_list.h"

#include <gtest/gtest.h>

namespace tarn::app {
namespace {

// Reads entries by index from 0 up to size() - 1, so the vector comes out newest first, as the
// list holds them.
std::vector<std::string> entries(const RecentFileList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.push_back(list.at(std::ptrdiff_t(i)));
    return names;
}

TEST(RecentFileList, NewestFirstAndAtMostFive) {
    RecentFileList list;
    for (const char* name : {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5", "/d/6"})
        list.add(name);
    // Six adds against a limit of five: the oldest, /d/1, falls off the end.
    EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/6", "/d/5", "/d/4", "/d/3", "/d/2"}));
}

TEST(RecentFileList, AddingAListedNameMovesItToTheTopOnce) {
    RecentFileList list;
    list.add("/d/Page.html");
    list.add("/d/other.html");
    list.add("/D/PAGE.html");  // the same name for the list: only ASCII case differs
    EXPECT_EQ(entries(list), (std::vector<std::string>{"/D/PAGE.html", "/d/other.html"}));
}

TEST(RecentFileList, CaseFoldingIsAsciiOnly) {
    RecentFileList list;
    list.add("/d/\xC3\xA9t\xC3\xA9.html");  // é
    list.add("/d/\xC3\x89T\xC3\x89.html");  // É: a different name
    EXPECT_EQ(list.size(), 2u);
    // Removal folds ASCII case too, so "D" and "HTML" still match the é entry, while the É entry,
    // whose bytes differ outside ASCII, stays.
    list.remove("/D/\xC3\xA9T\xC3\xA9.HTML");
    EXPECT_EQ(entries(list), (std::vector<std::string>{"/d/\xC3\x89T\xC3\x89.html"}));
}

TEST(RecentFileList, NonameIsNeverListedAndOutOfRangeIsEmpty) {
    RecentFileList list;
    list.add("NONAME");
    EXPECT_TRUE(list.empty());
    list.add("noname");  // only the exact text stands for the unnamed document
    EXPECT_EQ(list.at(0), "noname");
    EXPECT_EQ(list.at(1), "");
    EXPECT_EQ(list.at(-1), "");
}

}  // namespace
}  // namespace tarn::app
