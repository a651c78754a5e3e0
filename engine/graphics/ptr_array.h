#pragma once
// An array of object pointers whose removed entries stay as null slots
// and are reused by the next add. The engine's texture and sprite tables.
// Plain malloc, so that a table that is a global can be freed at exit.

#include <cstdlib>
#include <cstring>

template <class T>
class gPtrArray {
public:
    explicit gPtrArray(int capacity = 0) { Reserve(capacity); }
    gPtrArray(const gPtrArray&) = delete;
    gPtrArray& operator=(const gPtrArray&) = delete;
    ~gPtrArray() {
        std::free(items);
        items = nullptr;
        count = capacity = 0;
    }

    // Puts p into the first null slot, else appends it; its index.
    int Add(T* p) {
        for (int i = 0; i < count; ++i)
            if (!items[i]) {
                items[i] = p;
                return i;
            }
        if (count == capacity) {
            // Half as much again; at least a few slots, so that an emptied
            // table grows too.
            int grown = capacity + capacity / 2;
            if (grown < 16) grown = 16;
            Reserve(grown);
        }
        items[count] = p;
        return count++;
    }
    int IndexOf(const T* p) const {
        for (int i = 0; i < count; ++i)
            if (items[i] == p) return i;
        return -1;
    }
    // The slot becomes null; the count stays.
    T* Remove(const T* p) {
        const int i = IndexOf(p);
        if (i < 0) return nullptr;
        T* found = items[i];
        items[i] = nullptr;
        return found;
    }
    T* operator[](int i) const { return items[i]; }
    // Deletes every object listed and frees the array.
    void Clear() {
        // An object's destructor may look itself up: take it out first.
        for (int i = 0; i < count; ++i) {
            T* p = items[i];
            items[i] = nullptr;
            delete p;
        }
        std::free(items);
        items = nullptr;
        count = capacity = 0;
    }

    T** items = nullptr;
    int count = 0;
    int capacity = 0;

private:
    void Reserve(int n) {
        if (n <= capacity) return;
        T** grown = static_cast<T**>(std::malloc(size_t(n) * sizeof(T*)));
        std::memset(grown, 0, size_t(n) * sizeof(T*));
        if (count > 0) std::memcpy(grown, items, size_t(count) * sizeof(T*));
        std::free(items);
        items = grown;
        capacity = n;
    }
};
