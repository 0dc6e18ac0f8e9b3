#pragma once
// TComponent: the root of everything that has an owner and a name. An owner destroys the
// components it owns, last inserted first, after telling every interested component that they
// are going away (Notification with opRemove), so that nobody keeps a dangling pointer.
//
// Destroy a component with Free() (or through TComponentPtr): Free runs BeforeDestruction
// while the whole object is still intact (forms raise OnDestroy there), then deletes it.
// A plain `delete` also works but skips that step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Object.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation { opInsert, opRemove };

// Component state flags, combined in TComponentState.
enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,     // properties are being read; Loaded() runs at the end
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,  // BeforeDestruction has run
    csDesigning = 1u << 4,   // never set by this program; kept so controls can test it
    csUpdating = 1u << 5,
};
using TComponentState = uint32_t;

// Bad names and duplicate names.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    std::string ClassName() const override { return "TComponent"; }

    // Runs BeforeDestruction, then deletes the component (and with it what it owns).
    void Free();

    TComponent* Owner() const { return FOwner; }
    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    // Raises EListError for an index outside 0 .. ComponentCount - 1.
    TComponent* Components(int32_t index) const;
    // Position in the owner's list, -1 without an owner.
    int32_t ComponentIndex() const;
    // Case-insensitive lookup among the owned components; nullptr when absent or name empty.
    TComponent* FindComponent(const std::string& name) const;

    // Takes AComponent over from its present owner (if any).
    void InsertComponent(TComponent* AComponent);
    // Gives AComponent up; it then has no owner and must be destroyed by whoever holds it.
    void RemoveComponent(TComponent* AComponent);
    // Destroys every owned component, last first.
    void DestroyComponents();

    const std::string& Name() const { return FName; }
    // An identifier (letter or underscore, then letters, digits, underscores) or empty; unique
    // among the owner's components regardless of case.
    virtual void SetName(const std::string& value);

    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }

    // Asks for an opRemove notification when AComponent is destroyed (and tells AComponent
    // about this one's destruction too). Owners get it without asking.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Marks the start and end of property loading (stored forms); EndLoading calls Loaded.
    void BeginLoading();
    void EndLoading();

    // Sets csDestroying here and in every owned component; idempotent.
    void Destroying();

    // Where the component sits in a stored form, for the streaming code, which knows no
    // control class. The parent component (a control's parent), nullptr for none.
    virtual TComponent* ParentComponent() const { return nullptr; }
    // Places the component inside parent while a form loads; false when it cannot sit there.
    virtual bool SetParentComponent(TComponent* parent);
    // The components a stream writes inside this one, in order: for the root, what it owns
    // that sits in no parent.
    virtual void GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const;

protected:
    virtual void BeforeDestruction();
    // The component and its owned ones are fully loaded.
    virtual void Loaded();
    // AComponent was inserted into or is being removed from this owner or a free-notification
    // partner. The default passes the news on to the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void SetComponentState(TComponentState state) { FComponentState = state; }
    static bool IsValidIdent(const std::string& name);

private:
    void InsertInto(TComponent* AComponent);
    void RemoveFrom(TComponent* AComponent);
    void ValidateRename(TComponent* AComponent, const std::string& curName,
                        const std::string& newName) const;

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;    // owned, in insertion order
    std::vector<TComponent*> FFreeNotifies;  // partners of FreeNotification, both ways
    std::string FName;
    int32_t FTag = 0;
    TComponentState FComponentState = 0;
    bool FBeforeDestructionDone = false;
};

// unique_ptr for components without an owner: destroys through Free().
struct TComponentDeleter {
    void operator()(TComponent* c) const
    {
        if (c != nullptr) c->Free();
    }
};
template <class T>
using TComponentPtr = std::unique_ptr<T, TComponentDeleter>;

template <class T>
void FreeAndNil(T*& component)
{
    T* c = component;
    component = nullptr;
    if (c != nullptr) c->Free();
}
