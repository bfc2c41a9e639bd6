#pragma once
// Every open native window, in creation order. Walkers stay valid while the
// list changes under them: erasing the window a walker stands on moves it
// back one place, so its next step lands on the window that followed, and a
// window appended during a walk is reached by the same walk. Main thread.

#include <cstddef>
#include <vector>

struct px_window_t;

class px_window_list {
public:
    class walker {
    public:
        explicit walker(px_window_list& list);
        ~walker();
        walker(walker const&) = delete;
        walker& operator=(walker const&) = delete;

        bool at_end() const { return position >= static_cast<long>(list.windows.size()); }
        px_window_t* current() const { return list.windows[static_cast<std::size_t>(position)]; }
        void next() { ++position; }

    private:
        friend class px_window_list;
        px_window_list& list;
        long position = 0;
    };

    void append(px_window_t* window) { windows.push_back(window); }
    // Does nothing for a window that is not listed.
    void erase(px_window_t* window);
    bool empty() const { return windows.empty(); }
    std::size_t size() const { return windows.size(); }
    px_window_t* at(std::size_t index) const { return windows[index]; }

private:
    std::vector<px_window_t*> windows;
    std::vector<walker*> walkers;
};

// The process's list.
px_window_list& px_windows();
