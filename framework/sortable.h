#pragma once
// An object with a depth key: the sort layer draws larger keys (a base line
// lower on the screen) over smaller ones. Each sortable class computes its
// own key.

class ISortable {
public:
    virtual ~ISortable() = default;
    virtual float GetSortKey() = 0;
};
