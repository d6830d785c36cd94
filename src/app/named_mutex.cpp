/*
 * Opens or creates a named Windows mutex without taking ownership and closes its handle on
 * destruction; on other systems both do nothing.
 */
#include "app/named_mutex.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarn::app {

#ifdef _WIN32
NamedMutex::NamedMutex(const char* name) : handle_(CreateMutexA(nullptr, FALSE, name)) {}
NamedMutex::~NamedMutex() {
    if (handle_) CloseHandle(handle_);
}
#else
NamedMutex::NamedMutex(const char*) {}
NamedMutex::~NamedMutex() = default;
#endif

}  // namespace tarn::app
