#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarn::highlight {

// Identifies one subscription to a HandlerChain, so that exactly that one can be left again.
using HandlerId = std::uint64_t;

// A list of callbacks that are all called on one event. A handler may subscribe or leave (itself
// or others) while the chain is calling: a handler that left is not called any more, and one
// that joined is called from the next event on.
template <class... Args>
class HandlerChain {
public:
    using Handler = std::function<void(Args...)>;

    HandlerId add(Handler handler) {
        const HandlerId id = ++lastId_;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    void remove(HandlerId id) {
        std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    }

    void notify(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (std::any_of(entries_.begin(), entries_.end(),
                            [&](const Entry& current) { return current.id == entry.id; }))
                (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        HandlerId id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
    HandlerId lastId_ = 0;
};

}  // namespace tarn::highlight
