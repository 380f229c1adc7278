#pragma once

#include <memory>

// A tag carried by one line of an editor or list. PEdit 1 marks a generated
// line owned by a design element; PParent is that element (not owned).
class TEditObject
{
public:
    TEditObject() = default;
    TEditObject(int edit, void *parent) : PEdit(edit), PParent(parent) {}

    int PEdit = 0;
    void *PParent = nullptr;
};

using TEditObjectPtr = std::shared_ptr<TEditObject>;
