/*
 * Keeps components in an ownership tree and takes them apart in an order that lets others drop
 * their pointers first. An owned component sits in its owner's FComponents and points back through
 * FOwner; InsertInto and RemoveFrom change both together. Separately, FFreeNotifies links two
 * components in both directions, whichever of them asked. InsertComponent and RemoveComponent send
 * the news down the tree through Notification, while the destructor marks the subtree, tells the
 * partners, frees the owned components and last leaves the owner.
 */
#include "platform/components/Classes.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TComponent::TComponent(TComponent* AOwner)
{
    // The name is still empty here, so the duplicate check in InsertComponent cannot throw.
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Covers a plain delete, where BeforeDestruction has not run; if the flag is already set this
    // returns at once.
    Destroying();
    // Partners first: they may hold pointers to this component or to what it owns.
    while (!FFreeNotifies.empty()) {
        TComponent* partner = FFreeNotifies.back();
        // Both ends of the link are cut before the partner is told, so neither list still holds
        // the pair if the partner reacts by editing links or destroying itself.
        FFreeNotifies.pop_back();
        auto& back = partner->FFreeNotifies;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        partner->Notification(this, opRemove);
    }
    DestroyComponents();
    // FOwner is already null when DestroyComponents frees this component, so the owner's list is
    // not touched twice.
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::Free()
{
    if (!FBeforeDestructionDone) {
        FBeforeDestructionDone = true;
        BeforeDestruction();
    }
    delete this;
}

void TComponent::BeforeDestruction()
{
    Destroying();
}

void TComponent::Destroying()
{
    if (HasState(csDestroying)) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents) c->Destroying();
}

TComponent* TComponent::Components(int32_t index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return FComponents[static_cast<size_t>(index)];
}

int32_t TComponent::ComponentIndex() const
{
    if (FOwner == nullptr) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent->FOwner == this) return;
    // Checked before the old owner lets go: a name clash throws while AComponent is still where it
    // was.
    ValidateRename(AComponent, "", AComponent->FName);
    if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
    InsertInto(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent->FOwner != this) return;
    // Sent while AComponent is still in the list, so the default Notification reaches it too.
    Notification(AComponent, opRemove);
    RemoveFrom(AComponent);
}

void TComponent::InsertInto(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::RemoveFrom(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Taken out first, so its destructor does not come back to this owner's list.
        RemoveFrom(c);
        c->Free();
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
    // Backwards: a component told may destroy itself or a later sibling.
    for (size_t i = FComponents.size(); i > 0; --i) {
        // The list may have shrunk during a call. If five are owned and telling the last destroys
        // two, the size is 3: i = 4 is skipped and i = 3 goes on.
        if (i > FComponents.size()) continue;
        FComponents[i - 1]->Notification(AComponent, Operation);
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& other = AComponent->FFreeNotifies;
    // Each side holds the other at most once, so whichever is destroyed first can find the
    // survivor and erase itself there.
    if (std::find(other.begin(), other.end(), this) == other.end()) other.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
    auto& other = AComponent->FFreeNotifies;
    other.erase(std::remove(other.begin(), other.end(), this), other.end());
}

bool TComponent::IsValidIdent(const std::string& name)
{
    if (name.empty()) return false;
    auto first = static_cast<unsigned char>(name[0]);
    // The 0x80 test keeps out letters that isalpha accepts in some locales; _a1 passes, 1a does
    // not.
    if (!(std::isalpha(first) || first == '_') || first >= 0x80) return false;
    return std::all_of(name.begin() + 1, name.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x80 && (std::isalnum(c) || c == '_');
    });
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& curName,
                                const std::string& newName) const
{
    if (newName.empty() || SameText(curName, newName)) return;
    TComponent* existing = FindComponent(newName);
    if (existing != nullptr && existing != AComponent)
        throw EComponentError("A component named " + newName + " already exists");
}

void TComponent::SetName(const std::string& value)
{
    // An exact comparison, so a change from ok to OK goes on; ValidateRename then sees the same
    // name and lets it be stored.
    if (value == FName) return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("'" + value + "' is not a valid component name");
    if (FOwner != nullptr) FOwner->ValidateRename(this, FName, value);
    FName = value;
}

void TComponent::BeginLoading()
{
    FComponentState |= csLoading | csReading;
}

void TComponent::EndLoading()
{
    FComponentState &= ~csReading;
    // csLoading is still set when Loaded starts and is cleared by the base version, so an override
    // that skips the base leaves it set.
    Loaded();
}

void TComponent::Loaded()
{
    FComponentState &= ~csLoading;
}

bool TComponent::SetParentComponent(TComponent* /*parent*/)
{
    return true;  // a plain component sits in its owner only
}

void TComponent::GetChildren(std::vector<const TComponent*>& children, const TComponent& root) const
{
    // Only the root lists anything here, so a plain component nested in the tree adds no children.
    if (this != &root) return;
    for (const TComponent* c : FComponents)
        if (c->ParentComponent() == nullptr) children.push_back(c);
}
