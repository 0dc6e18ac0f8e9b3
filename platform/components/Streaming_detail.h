#pragma once
// Inside the streaming code: a description parsed from text or read from a component stream,
// before it meets the classes, and the state of one load.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/components/Streaming.h"

struct TDescProp {
    std::string Name;
    std::string Sub;  // "Name" of "Font.Name"; empty for plain properties
    TPropValue Value;
    int32_t Line = 0;  // 0 in component streams
};

struct TDescObject {
    std::string ClassName;
    std::string Name;
    int32_t Line = 0;
    std::vector<TDescProp> Props;
    std::vector<TDescObject> Children;
};

namespace detail {
struct TFixup {
    int32_t Line;
    std::string Name;  // the component referred to
    std::string Prop;
    std::function<void(TComponent*)> Set;
};
}  // namespace detail

class TLoadContext {
public:
    const TFormBindingsBase* Bindings = nullptr;
    std::set<std::string> KnownNames;  // upper case: every component the loaded form will have
    std::vector<detail::TFixup> Fixups;
    int32_t Line = 0;
};

namespace detail {
std::string ToUpper(std::string s);
void ApplyDescription(TComponent& root, const TDescObject& desc, const std::string& source,
                      const TFormBindingsBase* bindings);
// The tree WriteComponent wrote, as a description; refuses nesting beyond kMaxNesting.
TDescObject ReadComponentTree(TReader& r);
// Registers TComponent; called before the first lookup.
void RegisterBaseClasses();
}  // namespace detail
