#pragma once

namespace tarn::app {

// A system-wide named mutex held for the whole run. Nothing ever tests it: a second copy of the
// program runs normally. Linux has no counterpart, so there it is nothing.
class NamedMutex {
public:
    explicit NamedMutex(const char* name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

private:
    void* handle_ = nullptr;
};

}  // namespace tarn::app
