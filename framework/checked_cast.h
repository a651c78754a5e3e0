#pragma once
// A run-time checked pointer conversion: null when p is not a T (or is
// null). A conversion that fails by an exception is reported on the debug
// output instead of ending the program.

// Reports the failed conversion of p.
void ReportCastFailure(const void* p);

template <class T, class From>
T* CheckedCast(From* p) {
    try {
        return dynamic_cast<T*>(p);
    } catch (...) {
        ReportCastFailure(p);
        return nullptr;
    }
}
