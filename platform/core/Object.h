#pragma once
// Root of the class hierarchy: a virtual destructor and the class name used in messages.
#include <string>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    // The class name as the system spells it ("TSortableObject"); subclasses that appear in
    // messages override it.
    virtual std::string ClassName() const { return "TObject"; }
};
