#pragma once
// TStringList: an ordered list of strings, each with an optional associated object (not owned).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"

class TStringList : public TObject {
public:
    std::string ClassName() const override { return "TStringList"; }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const std::string& Strings(int32_t index) const;
    void SetStrings(int32_t index, const std::string& s);
    const std::string& operator[](int32_t index) const { return Strings(index); }
    TObject* Objects(int32_t index) const;
    void SetObjects(int32_t index, TObject* object);

    int32_t Add(const std::string& s, TObject* object = nullptr);
    void Insert(int32_t index, const std::string& s, TObject* object = nullptr);
    void Delete(int32_t index);
    void Clear() { FItems.clear(); }
    // Exact, case-sensitive match; -1 when absent.
    int32_t IndexOf(const std::string& s) const;
    void Assign(const TStringList& other) { FItems = other.FItems; }

    // The strings joined by "\r\n" (each one followed by it); SetText splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(const std::string& text);

    bool operator==(const TStringList& other) const;

private:
    struct Entry {
        std::string Text;
        TObject* Object = nullptr;
        bool operator==(const Entry&) const = default;
    };
    void CheckIndex(int32_t index) const;
    std::vector<Entry> FItems;
};
