// The class registry, form bindings, and the one mechanism that applies a parsed description
// (from text or from a component stream) to a root component:
//
//   check   every class, property, value, handler and resource, with no side effect;
//   create  children owned by the root, named, parented, their listed properties set in
//           published order (defined properties last);
//   late    properties (TabOrder) once all siblings exist; then component references;
//   finish  Loaded on everything, the form's fields assigned.
//
// A failure after the check destroys every component this load created, so nothing half
// loaded stays behind.
#include <algorithm>
#include <map>
#include <set>
#include <strings.h>

#include "platform/components/Streaming_detail.h"
#include "platform/core/Stream.h"

namespace {
// Class, property, handler and component names all match without regard to case. Where a set needs
// a key instead of a comparison, ToUpper supplies it.
bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Classes owns the infos in registration order and ByType points at the same objects. Each info
// has its own allocation, so pointers handed out by the lookups survive growth of the vector.
struct TRegistry {
    std::vector<std::unique_ptr<TClassInfo>> Classes;
    std::map<std::type_index, TClassInfo*> ByType;
};

// Built on first use, so a registration made by a static object in another source file works
// whatever order those objects are initialized in.
TRegistry& Registry()
{
    static TRegistry r;
    return r;
}

void EnsureBaseClasses()
{
    // The comma expression makes the registration part of a static's initialization, which the
    // language runs once, even with several threads arriving together.
    static const bool done = (detail::RegisterBaseClasses(), true);
    (void)done;
}

const TClassInfo* InfoByType(std::type_index t)
{
    EnsureBaseClasses();
    auto it = Registry().ByType.find(t);
    return it == Registry().ByType.end() ? nullptr : it->second;
}

// Counts the class itself and its registered ancestors, stopping at the first unregistered parent;
// null gives 0. The cap ends the walk if parent types form a cycle.
int32_t Depth(const TClassInfo* info)
{
    int32_t d = 0;
    while (info != nullptr && d < 1000) {
        info = InfoByType(info->ParentType);
        ++d;
    }
    return d;
}
}  // namespace

namespace detail {
// Goes to the registry directly, not through EnsureBaseClasses, because it can run while the base
// classes are being registered. A refused duplicate is destroyed on return.
void RegisterClassInfo(std::unique_ptr<TClassInfo> info)
{
    TRegistry& r = Registry();
    auto it = r.ByType.find(info->Type);
    if (it != r.ByType.end()) return;  // registered twice (header-defined registrations): first wins
    // The raw pointer has to be taken before the next line moves the owner away.
    r.ByType[info->Type] = info.get();
    r.Classes.push_back(std::move(info));
}

// A redeclared property keeps its inherited position, and so its place in the published order, but
// starts out blank: nothing of the parent's accessors remains. The returned reference holds only
// until the list next grows or shrinks.
TPropInfo& AddProperty(std::vector<TPropInfo>& props, const std::string& name, const char* typeName)
{
    for (TPropInfo& p : props) {
        if (SameText(p.Name, name)) {
            p = TPropInfo();
            p.Name = name;
            p.TypeName = typeName;
            return p;
        }
    }
    props.emplace_back();
    props.back().Name = name;
    props.back().TypeName = typeName;
    return props.back();
}

// Lets a class drop a property it inherited from the copied list; a name that is not there changes
// nothing.
void RemoveProperty(std::vector<TPropInfo>& props, const std::string& name)
{
    props.erase(std::remove_if(props.begin(), props.end(), [&](const TPropInfo& p) { return SameText(p.Name, name); }),
                props.end());
}
}  // namespace detail

const std::vector<TPropInfo>& TClassInfo::Properties() const
{
    // Resolved on first use, so parent and child may register in either order, as long as both are
    // there before the first call; the list is cached and later registrations do not alter it. The
    // parent's properties come first, then Declare adds to, replaces in or removes from that copy.
    if (!FResolved) {
        FResolved = true;  // set first: a parent cycle then ends with the partial list
        std::vector<TPropInfo> props;
        if (const TClassInfo* parent = InfoByType(ParentType); parent != nullptr && parent != this)
            props = parent->Properties();
        if (Declare) Declare(props);
        FProperties = std::move(props);
    }
    return FProperties;
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const
{
    for (const TPropInfo& p : Properties())
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TClassInfo* FindClassInfo(const std::string& name)
{
    // Needed here because the loop below reads the registry directly. If two classes share a name,
    // the one registered first is found.
    EnsureBaseClasses();
    for (const auto& c : Registry().Classes)
        if (SameText(c->Name, name)) return c.get();
    return nullptr;
}

const TClassInfo* ClassInfoOf(const TComponent& component)
{
    // typeid gives the dynamic type, so a registered class is found at once. Otherwise the deepest
    // registered class the component is an instance of stands in: of matches with depths 1, 2 and
    // 3, the third wins. Equal depths keep the earlier registration, and no match gives null.
    if (const TClassInfo* exact = InfoByType(typeid(component))) return exact;
    const TClassInfo* best = nullptr;
    int32_t bestDepth = -1;
    for (const auto& c : Registry().Classes) {
        if (!c->IsInstance(component)) continue;
        const int32_t d = Depth(c.get());
        if (d > bestDepth) {
            best = c.get();
            bestDepth = d;
        }
    }
    return best;
}

// ---- form bindings -------------------------------------------------------------------------------
const std::any* TFormBindingsBase::FindHandler(const std::string& name) const
{
    for (const auto& h : FHandlers)
        if (SameText(h.first, name)) return &h.second;
    return nullptr;
}

void TFormBindingsBase::AssignFields(TComponent& root) const
{
    // Fields are matched to components by name. Run calls this after all references are set and
    // Loaded has run, so the fields receive finished components.
    for (const TField& f : FFields) {
        TComponent* c = root.FindComponent(f.Name);
        if (c == nullptr) throw EFormError("the form has no component " + f.Name + " for its field");
        if (!f.Assign(c)) throw EFormError("component " + f.Name + " is not of its field's class");
    }
}

// ---- the load context ----------------------------------------------------------------------------
const std::any& detail::FindHandler(TLoadContext& ctx, const TPropInfo& prop, const TPropValue& value)
{
    // Runs in the check pass as well as on applying, so an unknown handler stops the load before
    // anything is created. Without bindings every handler name is unknown.
    if (value.Kind != TPropValue::pvIdent) PropMismatch(prop, value);
    const std::any* h = ctx.Bindings != nullptr ? ctx.Bindings->FindHandler(value.Str) : nullptr;
    if (h == nullptr) throw EFormError(prop.Name + ": unknown handler " + value.Str);
    return *h;
}

void detail::PutComponentRef(TLoadContext& ctx, const TPropInfo& prop, const TPropValue& value, bool apply,
                             std::function<void(TComponent*)> setter)
{
    // Nil needs no lookup and is set at once. A name is only checked against KnownNames here,
    // since the component may be created later in the description; the setter waits in Fixups, so
    // what it captures must last until Run calls it.
    if (value.Kind == TPropValue::pvNil) {
        if (apply) setter(nullptr);
        return;
    }
    if (value.Kind != TPropValue::pvIdent) PropMismatch(prop, value);
    if (!ctx.KnownNames.count(ToUpper(value.Str))) throw EFormError(prop.Name + ": unknown component " + value.Str);
    if (apply) ctx.Fixups.push_back({ctx.Line, value.Str, prop.Name, std::move(setter)});
}

std::string detail::ToUpper(std::string s)
{
    // Only ASCII letters change; other bytes pass through as they are.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return s;
}

namespace {
// One property entry of a description, resolved against its class.
struct TResolved {
    // Prop points into the class's cached property list and Entry into the description, so copies
    // of this struct stay usable after the vector from Resolve is gone, as FLate requires.
    const TPropInfo* Prop;     // the property, or the font sub-property
    size_t Order;              // position in the published order
    const TDescProp* Entry;
};

// Serves a single load: the known names, fixups, created components and late entries pile up in
// its members and are not reset between runs.
class TApplier {
public:
    TApplier(TComponent& root, const std::string& source, const TFormBindingsBase* bindings)
        : FRoot(root), FSource(source)
    {
        FCtx.Bindings = bindings;
    }

    void Run(const TDescObject& desc)
    {
        // For an unregistered form class this is the info of its nearest registered ancestor. The
        // description may therefore name either class, the root's own or that ancestor.
        const TClassInfo* rootInfo = ClassInfoOf(FRoot);
        if (rootInfo == nullptr) Fail(desc.Line, "class " + FRoot.ClassName() + " is not registered");
        if (!SameText(desc.ClassName, FRoot.ClassName()) && !SameText(desc.ClassName, rootInfo->Name))
            Fail(desc.Line, "the description is of a " + desc.ClassName + ", not of a " + FRoot.ClassName());
        // Components the root already owns count as known: the description may refer to them, and
        // a new component may not reuse their names.
        for (int32_t i = 0; i < FRoot.ComponentCount(); ++i)
            FCtx.KnownNames.insert(detail::ToUpper(FRoot.Components(i)->Name()));
        if (!FRoot.Name().empty()) FCtx.KnownNames.insert(detail::ToUpper(FRoot.Name()));
        if (!desc.Name.empty()) FCtx.KnownNames.insert(detail::ToUpper(desc.Name));
        // Must come before Check, which tests references against KnownNames; otherwise a reference
        // to a component described further down would be refused.
        CollectNames(desc, true);
        Check(desc, *rootInfo);

        // Everything above throws with nothing to undo, so the cleanup below starts only here.
        FRoot.BeginLoading();
        try {
            Apply(FRoot, desc, *rootInfo);
            ApplyLate();
            for (const detail::TFixup& f : FCtx.Fixups) {
                FCtx.Line = f.Line;
                // The root still has its old name at this point, so both names must lead to it.
                // With a root called A and a description called B, references to A and to B both
                // get the root.
                const bool isRoot = SameText(f.Name, FRoot.Name()) || SameText(f.Name, desc.Name);
                TComponent* target = isRoot ? &FRoot : FRoot.FindComponent(f.Name);
                Guard(f.Line, f.Prop, [&] { f.Set(target); });
            }
            // The root's name last: a clash with its owner's other components is then refused
            // like any other problem, with the root unchanged.
            if (!desc.Name.empty() && !SameText(desc.Name, FRoot.Name()))
                Guard(desc.Line, "", [&] { FRoot.SetName(desc.Name); });
            // Loaded may refuse a combination of properties that each passed alone.
            for (TComponent* c : FCreated) Guard(desc.Line, c->Name(), [c] { c->EndLoading(); });
            // The root ends loading after its components, so its own Loaded meets components that
            // are already finished.
            FRoot.EndLoading();
            if (FCtx.Bindings != nullptr) Guard(desc.Line, "", [&] { FCtx.Bindings->AssignFields(FRoot); });
        } catch (...) {
            // Parents are created before their children, so going backwards frees each child
            // before the component it sits in.
            for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) (*it)->Free();
            FCreated.clear();
            // A failure in AssignFields comes after the root has ended loading; the state test
            // avoids ending it twice.
            if (FRoot.HasState(csLoading)) FRoot.EndLoading();
            throw;
        }
    }

private:
    [[noreturn]] void Fail(int32_t line, const std::string& problem) const
    {
        std::string where = FSource;
        if (line > 0) where += " line " + std::to_string(line);
        throw EFormError(where + ": " + problem);
    }

    template <class F>
    void Guard(int32_t line, const std::string& prop, F f)
    {
        // Adds the source and line to whatever f throws. An EFormError keeps its message as it is,
        // while other exceptions get the property name in front. Code run inside f throws a plain
        // EFormError instead of calling Fail, or the position would appear twice.
        try {
            f();
        } catch (const EFormError& e) {
            Fail(line, e.Message());
        } catch (const Exception& e) {
            Fail(line, prop.empty() ? e.Message() : prop + ": " + e.Message());
        }
    }

    void CollectNames(const TDescObject& desc, bool isRoot)
    {
        // The root is exempt because Run has already put its name in the set. The other names must
        // be unique through the whole tree, not just among siblings, as the root owns them all.
        if (!isRoot) {
            if (desc.Name.empty()) Fail(desc.Line, "a component needs a name");
            if (!FCtx.KnownNames.insert(detail::ToUpper(desc.Name)).second)
                Fail(desc.Line, "a component named " + desc.Name + " exists already");
        }
        for (const TDescObject& child : desc.Children) CollectNames(child, false);
    }

    std::vector<TResolved> Resolve(const TDescObject& desc, const TClassInfo& info)
    {
        // Check and Apply both call this on the same input, so every failure here already shows in
        // the check pass and Apply gets the same order.
        std::vector<TResolved> result;
        const std::vector<TPropInfo>& props = info.Properties();
        std::set<std::string> seen;
        for (const TDescProp& e : desc.Props) {
            // The part belongs to the key: Font.Name and Font.Height may stand together, while
            // Font.Name and FONT.NAME count as given twice.
            const std::string key = detail::ToUpper(e.Sub.empty() ? e.Name : e.Name + "." + e.Sub);
            if (!seen.insert(key).second) Fail(e.Line, e.Name + (e.Sub.empty() ? "" : "." + e.Sub) + " is given twice");
            size_t i = 0;
            while (i < props.size() && !SameText(props[i].Name, e.Name)) ++i;
            if (i == props.size()) Fail(e.Line, "unknown property " + e.Name + " of " + info.Name);
            const TPropInfo& p = props[i];
            // Defined properties come after every published one, as they are written.
            size_t order = (p.IsDefined ? props.size() : 0) + i;
            if (!p.Subs.empty() || !e.Sub.empty()) {
                if (p.Subs.empty()) Fail(e.Line, "unknown property " + e.Name + "." + e.Sub + " of " + info.Name);
                if (e.Sub.empty()) Fail(e.Line, e.Name + " is written as its parts (" + e.Name + ".Name, ...)");
                size_t s = 0;
                while (s < p.Subs.size() && !SameText(p.Subs[s].Name, e.Sub)) ++s;
                if (s == p.Subs.size()) Fail(e.Line, "unknown property " + e.Name + "." + e.Sub + " of " + info.Name);
                // Multiplying by 16 leaves room for up to 16 parts between neighbours. With Font
                // at index 3, Font.Height (part 1) gets 49 and the property at index 4 gets 64. In
                // a list of 10, a defined property at index 3 gets (10 + 3) * 16 = 208, behind all
                // published ones.
                result.push_back({&p.Subs[s], order * 16 + s, &e});
            } else {
                result.push_back({&p, order * 16, &e});
            }
        }
        std::stable_sort(result.begin(), result.end(),
                         [](const TResolved& a, const TResolved& b) { return a.Order < b.Order; });
        return result;
    }

    void Check(const TDescObject& desc, const TClassInfo& info)
    {
        for (const TResolved& r : Resolve(desc, info)) {
            FCtx.Line = r.Entry->Line;
            // A defined property can only judge its value by reading it into a component, which
            // would be a side effect, so just nil is refused here. Other problems surface in Put.
            if (r.Prop->IsDefined) {
                if (r.Entry->Value.Kind == TPropValue::pvNil) Fail(r.Entry->Line, r.Prop->Name + " needs a value");
                continue;
            }
            // No child exists yet, so the root fills the component argument even for a child's
            // properties; with apply false Put may only look at the value.
            Guard(r.Entry->Line, r.Prop->Name, [&] { r.Prop->Put(FRoot, *r.Prop, r.Entry->Value, FCtx, false); });
        }
        for (const TDescObject& child : desc.Children) {
            const TClassInfo* ci = FindClassInfo(child.ClassName);
            if (ci == nullptr) Fail(child.Line, "unknown class " + child.ClassName);
            if (!ci->Create) Fail(child.Line, "class " + child.ClassName + " cannot be created from a description");
            Check(child, *ci);
        }
    }

    void Apply(TComponent& target, const TDescObject& desc, const TClassInfo& info)
    {
        for (const TResolved& r : Resolve(desc, info)) {
            FCtx.Line = r.Entry->Line;
            if (r.Prop->IsLate) {
                // Kept until the whole tree exists; ApplyLate sets it then.
                FLate.push_back({&target, r});
                continue;
            }
            Put(target, r);
        }
        for (const TDescObject& child : desc.Children) {
            // Check has already refused unknown classes and those without Create, so neither is
            // tested again.
            const TClassInfo* ci = FindClassInfo(child.ClassName);
            TComponent* c = nullptr;
            // The owner is the root at every depth; the nesting comes from SetParentComponent
            // below.
            Guard(child.Line, "", [&] { c = ci->Create(&FRoot); });
            // Recorded before anything else can throw, so a refused name or parent still gets the
            // component freed.
            FCreated.push_back(c);
            c->BeginLoading();
            Guard(child.Line, "", [&] {
                c->SetName(child.Name);
                if (!c->SetParentComponent(&target))
                    throw EFormError("control " + child.Name + " cannot sit inside " + desc.Name);
            });
            // The child is named and parented before its properties are set, and its own children
            // follow after those.
            Apply(*c, child, *ci);
        }
    }

    void Put(TComponent& target, const TResolved& r)
    {
        Guard(r.Entry->Line, r.Prop->Name, [&] {
            if (!r.Prop->IsDefined) {
                r.Prop->Put(target, *r.Prop, r.Entry->Value, FCtx, true);
                return;
            }
            // A defined property reads typed values: hand it the value re-encoded.
            TMemoryStream data;
            {
                TWriter w(data);
                WritePropValue(w, r.Entry->Value);
            }
            data.SetPosition(0);
            int64_t end = 0;
            {
                TReader reader(data);
                r.Prop->ReadData(target, reader);
                // Taken while the reader exists, then compared with the size: if a list of three
                // values was encoded and the property read two, the position falls short and the
                // load is refused.
                end = reader.Position();
            }
            if (end != data.Size()) throw EFormError(r.Prop->Name + ": the value holds more than the property reads");
        });
    }

    void ApplyLate()
    {
        // Lower values go first, so tab orders given as 2, 0, 1 are set as 0, 1, 2 and each lands
        // behind those already placed. Equal values keep the order they were queued in. The sort
        // reads Value.Int, so a late property has to hold an integer.
        std::stable_sort(FLate.begin(), FLate.end(), [](const TLateEntry& a, const TLateEntry& b) {
            return a.R.Entry->Value.Int < b.R.Entry->Value.Int;
        });
        for (const TLateEntry& l : FLate) {
            FCtx.Line = l.R.Entry->Line;
            Put(*l.Target, l.R);
        }
    }

    struct TLateEntry {
        TComponent* Target;
        TResolved R;
    };

    TComponent& FRoot;
    std::string FSource;
    TLoadContext FCtx;
    // In creation order, which the cleanup relies on. The root owns these components; the list
    // only remembers which ones this load made.
    std::vector<TComponent*> FCreated;
    std::vector<TLateEntry> FLate;
};
}  // namespace

void detail::ApplyDescription(TComponent& root, const TDescObject& desc, const std::string& source,
                              const TFormBindingsBase* bindings)
{
    TApplier(root, source, bindings).Run(desc);
}

// ---- component streams ---------------------------------------------------------------------------
namespace {
void WriteTree(TWriter& w, const TComponent& c, const TComponent& root, int32_t depth)
{
    // Refused here too: a stream the reader would refuse must not be written.
    if (depth > kMaxNesting) throw EWriteError(NestingLimitMessage("components"));
    // Layout of one component: class name, name, pairs of property name and value, a list end, the
    // children in the same layout, a second list end. ReadTree takes it apart in this order, so
    // the two must change together.
    const TClassInfo* info = ClassInfoOf(c);
    if (info == nullptr) throw EWriteError("class " + c.ClassName() + " is not registered for streaming");
    // The root by its own class name: a form class need not be registered to be written.
    w.WriteString(&c == &root ? c.ClassName() : info->Name);
    w.WriteString(c.Name());
    const std::vector<TPropInfo>& props = info->Properties();
    // The first pass writes published properties and the second defined ones, the order Resolve
    // restores on loading. Events are left out of both.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TPropInfo& p : props) {
            if (p.IsDefined != (pass == 1) || p.IsEvent) continue;
            if (p.IsStored && !p.IsStored(c)) continue;
            if (p.IsDefined) {
                w.WriteString(p.Name);
                p.WriteData(c, w);
            } else if (!p.Subs.empty()) {
                for (const TPropInfo& s : p.Subs) {
                    if (s.IsStored && !s.IsStored(c)) continue;
                    w.WriteString(p.Name + "." + s.Name);
                    WritePropValue(w, s.Get(c));
                }
            } else {
                TPropValue v = p.Get(c);
                // The test comes before the name is written, since a name without a value would
                // put the reader out of step.
                if (v.Kind == TPropValue::pvNil) continue;
                w.WriteString(p.Name);
                WritePropValue(w, v);
            }
        }
    }
    w.WriteListEnd();
    std::vector<const TComponent*> children;
    c.GetChildren(children, root);
    for (const TComponent* child : children) WriteTree(w, *child, root, depth + 1);
    w.WriteListEnd();
}

TDescObject ReadTree(TReader& r, int32_t depth)
{
    if (depth > kMaxNesting) throw EFormError(NestingLimitMessage("components"));
    // Only collects strings and values; classes and property names are not looked up until the
    // description is applied. Line stays 0 throughout.
    TDescObject d;
    d.ClassName = r.ReadString();
    d.Name = r.ReadString();
    while (!r.EndOfList()) {
        TDescProp p;
        std::string name = r.ReadString();
        // "Font.Height" splits into Font and Height. Without a dot, find gives npos, substr takes
        // the whole name and Sub stays empty.
        const size_t dot = name.find('.');
        p.Name = name.substr(0, dot);
        if (dot != std::string::npos) p.Sub = name.substr(dot + 1);
        // Defined properties are read as general values too, which is why Put encodes them again
        // for ReadData.
        p.Value = ReadPropValue(r);
        d.Props.push_back(std::move(p));
    }
    r.ReadListEnd();
    while (!r.EndOfList()) d.Children.push_back(ReadTree(r, depth + 1));
    r.ReadListEnd();
    return d;
}
}  // namespace

TDescObject detail::ReadComponentTree(TReader& r)
{
    return ReadTree(r, 0);
}

void WriteComponent(TWriter& writer, const TComponent& component)
{
    // Depth starts at 0 for the component itself, so kMaxNesting levels may lie below it.
    WriteTree(writer, component, component, 0);
}

void ReadComponent(TReader& reader, TComponent& root, const TFormBindingsBase* bindings)
{
    // The whole stream is parsed before the root is touched, so a truncated one leaves it as it
    // was. ApplyDescription stays outside the try block because its messages already begin with
    // the source name.
    TDescObject desc;
    try {
        desc = ReadTree(reader, 0);
    } catch (const EReadError& e) {
        throw EFormError("component stream: " + e.Message());
    } catch (const EFormError& e) {
        throw EFormError("component stream: " + e.Message());
    }
    detail::ApplyDescription(root, desc, "component stream", bindings);
}
