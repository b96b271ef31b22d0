/*
 * Keeps two ownership structures: a component tree and item collections. A component is linked to
 * its owner both ways, through FOwner and the owner's FComponents. Free-notification links between
 * components with different owners are kept symmetric in FFreeNotifies. Destruction runs in this
 * order: mark the subtree as destroying, tell and unlink the free-notification partners, delete
 * the owned components last-first, then leave the owner. A collection holds its items in FItems
 * and gives each one a rising ID. It reports changes through OnUpdate unless FUpdateCount is above
 * zero.
 */
#include "framework/Components.h"

#include <algorithm>
#include <iterator>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Runs before any child is freed, so every component below already carries csDestroying when
    // notifications reach it.
    Destroying();
    // Those that asked to hear of our end let go of their pointers to us.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        // Popped before the partner is called, so its Notification, which unlinks both sides
        // again, finds nothing left here and the loop ends.
        FFreeNotifies.pop_back();
        other->RemoveNotification(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // Leaving through RemoveComponent sends opRemove through the owner's Notification, and from
    // there to the former siblings.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= int(FComponents.size()))
        throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents) {
        const String& n = c->Name();
        if (n.size() == AName.size() &&
            std::equal(n.begin(), n.end(), AName.begin(), [](Char a, Char b) {
                // Only a-z are folded (for example 'a', 97, becomes 'A', 65), so non-ASCII letters
                // in names compare case-sensitively.
                auto up = [](Char x) { return (x >= u'a' && x <= u'z') ? Char(x - 32) : x; };
                return up(a) == up(b);
            }))
            return c;
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // A component moving from another owner is first removed there, so the old owner's tree hears
    // opRemove before this one hears opInsert.
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Remove takes the child out of the list and clears its FOwner, so its destructor does not
        // touch this list again.
        TComponent* instance = FComponents.back();
        // One that others watch goes with a notification to its siblings.
        if (instance->FComponentState.Contains(csFreeNotification)) RemoveComponent(instance);
        else Remove(instance);
        delete instance;
    }
}

void TComponent::Destroying() {
    // Guards against doing the work twice, for example when Destroying was called before the
    // destructor.
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetName(const String& NewName) { FName = NewName; }

void TComponent::SetDesigning(bool Value) {
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

namespace {
void CollectTree(TComponent* c, std::vector<TComponent*>& out) {
    out.push_back(c);
    for (int i = 0; i < c->ComponentCount(); ++i) CollectTree(c->Components(i), out);
}
}  // namespace

void TComponent::BeginLoading() {
    // Nesting is counted and only the outermost call marks the tree. Begin, Begin, End, End moves
    // the level 1, 2, 1, 0, and Loaded runs at the final End.
    if (FLoadingLevel++ > 0) return;
    std::vector<TComponent*> tree;
    CollectTree(this, tree);
    for (TComponent* c : tree) c->FComponentState.Include(csLoading);
}

void TComponent::EndLoading() {
    // An EndLoading without a matching BeginLoading leaves the level at 0 and does nothing.
    if (FLoadingLevel == 0 || --FLoadingLevel > 0) return;
    std::vector<TComponent*> tree;
    CollectTree(this, tree);
    for (TComponent* c : tree) {
        if (!c->FComponentState.Contains(csLoading)) continue;  // loaded already (or not loading)
        c->Loaded();
        // An override that skips the base still ends the loading state.
        c->FComponentState.Exclude(csLoading);
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A partner being removed loses its free-notification link in both directions.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // The owner chain hears of every insertion and removal below it.
    for (TComponent* c : std::vector<TComponent*>(FComponents))
        if (c != AComponent) c->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Siblings hear of each other through their owner; the mark makes the
    // owner tell them also when it frees its components.
    if ((!FOwner || AComponent->FOwner != FOwner) &&
        std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FreeNotification(this);
    }
    // Set for siblings too, so DestroyComponents frees this one through RemoveComponent and its
    // siblings are told.
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

String TComponent::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. std::free matches the malloc'd buffer
    // from __cxa_demangle.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    auto colon = name.rfind("::");
    // Keeps only the text after the last "::", so "ns::TButton" gives "TButton".
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return Utf8ToString(name);
}

// ---------------------------------------------------------------------------
// TCollectionItem / TCollection
// ---------------------------------------------------------------------------
TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
    if (FCollection == Value) return;
    if (FCollection) FCollection->RemoveItem(this);
    // Joining through InsertItem always hands out a new ID, so an item that changes collections
    // gets a fresh one.
    if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TCollectionItem::SetIndex(int Value) {
    if (FCollection && Value != Index()) {
        FCollection->MoveItem(this, Value);
        // Passes true, so the collection reports a change of all items with a null item.
        Changed(true);
    }
}

String TCollectionItem::DisplayName() const { return u"TCollectionItem"; }

void TCollectionItem::Changed(bool AllItems) {
    // Item changes made inside an update bracket are dropped here; the outermost EndUpdate reports
    // the whole collection instead.
    if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory Factory, TPersistent* AOwner)
    : FFactory(std::move(Factory)), FOwner(AOwner) {
    if (!FFactory) FFactory = [](TCollection* c) { return new TCollectionItem(c); };
}

TCollection::~TCollection() {
    // With the count held at 1, RemoveItem's Changed stays silent, and since the items are freed
    // from the back, each search is short.
    FUpdateCount = 1;  // no change reports while going away
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(S("List index out of bounds (") + Utf8ToString(std::to_string(Index)) + u")");
    return FItems[size_t(Index)];
}

TCollectionItem* TCollection::Add() {
    // The update bracket folds InsertItem's report into a single report at EndUpdate. The catch
    // restores the count if the factory throws.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = FFactory(this);
        // Attaches an item whose factory did not pass the collection to its constructor.
        if (item->Collection() != this) item->SetCollection(this);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        // Add's own EndUpdate does not report here because this bracket is still open, so one
        // report follows the move.
        item = Add();
        MoveItem(item, Index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

// The item's destructor unlinks it through RemoveItem, which reports the change.
void TCollection::Delete(int Index) { delete Items(Index); }

// Freed one by one from the front, each item would be searched for and the
// rest shifted down: quadratic for the many columns a grid removes at once.
void TCollection::Delete(int Index, int Count) {
    if (Count <= 0) return;
    (void)Items(Index);
    if ((long long)Index + Count > this->Count()) (void)Items(this->Count());
    std::vector<TCollectionItem*> gone(FItems.begin() + Index, FItems.begin() + Index + Count);
    FItems.erase(FItems.begin() + Index, FItems.begin() + Index + Count);
    // With FCollection cleared, each destructor's SetCollection(nullptr) is a no-op, so nothing is
    // searched or shifted per item.
    for (TCollectionItem* item : gone) item->FCollection = nullptr;
    for (TCollectionItem* item : gone) {
        delete item;
        Changed();
    }
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) delete FItems.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* i : FItems)
        if (i->FID == ID) return i;
    return nullptr;
}

int TCollection::IndexOf(const TCollectionItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TCollection::Assign(const TPersistent* Source) {
    auto* src = dynamic_cast<const TCollection*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    BeginUpdate();
    try {
        Clear();
        // Clear and every Add are nested inside this bracket, so the whole copy yields one report.
        for (TCollectionItem* i : src->FItems) Add()->Assign(i);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem* Item) {
    if (OnUpdate) OnUpdate(this, Item);
}

void TCollection::InsertItem(TCollectionItem* Item) {
    FItems.push_back(Item);
    Item->FCollection = this;
    // FNextID only grows, so IDs are unique within the collection and never reused after a delete.
    Item->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    // Searched from the back: Clear and the destructor free the last item
    // first, which makes emptying a large collection linear.
    auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
    // std::next(it).base() turns the reverse iterator into a forward one at the same element.
    if (it != FItems.rend()) FItems.erase(std::next(it).base());
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
    int old = IndexOf(Item);
    if (old < 0) return;
    // Count() still includes the item, so the range covers its final positions. For example, -3
    // becomes 0, and 10 on 4 items becomes 3. MoveItem reports nothing itself; its callers do.
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    FItems.erase(FItems.begin() + old);
    FItems.insert(FItems.begin() + NewIndex, Item);
}
