/*
 * Keeps the registered accessibility providers in one shared factory and answers a tree's object
 * request through it; the tree makes its two objects lazily on the first request.
 */
#include "tree/LTAccessibilityFactory.h"

#include "tree/LazyTreesBase.h"

#include "framework/Messages.h"

#include <algorithm>

// Null and an already registered provider (the same pointer) are ignored.
void TLTAccessibilityFactory::RegisterAccessibleProvider(std::shared_ptr<ILTAccessibleProvider> Provider) {
    if (!Provider) return;
    if (std::find(FAccessibleProviders.begin(), FAccessibleProviders.end(), Provider) == FAccessibleProviders.end())
        FAccessibleProviders.push_back(std::move(Provider));
}

void TLTAccessibilityFactory::UnRegisterAccessibleProvider(const std::shared_ptr<ILTAccessibleProvider>& Provider) {
    std::erase(FAccessibleProviders, Provider);
}

// A tree without its object gets one from the first provider. Once that exists, an item already
// made is returned; otherwise providers are asked newest first, falling back to the first.
// Example: a first request gives FAccessible from provider 0, and the item from the last provider
// that answers.
std::shared_ptr<IAccessible> TLTAccessibilityFactory::CreateIAccessible(TBaseLazyTree* ATree) {
    if (!ATree) return nullptr;
    if (!ATree->Accessible() && !FAccessibleProviders.empty())
        return FAccessibleProviders[0]->CreateIAccessible(ATree);
    if (ATree->AccessibleItem()) return ATree->AccessibleItem();
    if (FAccessibleProviders.empty()) return nullptr;
    for (std::size_t I = FAccessibleProviders.size() - 1; I >= 1; --I)
        if (auto Result = FAccessibleProviders[I]->CreateIAccessible(ATree)) return Result;
    return FAccessibleProviders[0]->CreateIAccessible(ATree);
}

TLTAccessibilityFactory& GetAccessibilityFactory() {
    static TLTAccessibilityFactory Factory;
    return Factory;
}

namespace {
constexpr Cardinal WM_GETOBJECT = 0x003D;
constexpr LPARAM OBJID_CLIENT = -4;
}  // namespace

// Any WM_GETOBJECT counts as handled; Result is set only for OBJID_CLIENT.
bool TBaseLazyTree::AccessibilityMessage(TMessage& Message) {
    if (Message.Msg != WM_GETOBJECT) return false;
    TLTAccessibilityFactory& Factory = GetAccessibilityFactory();
    if (!FAccessible) FAccessible = Factory.CreateIAccessible(this);
    if (!FAccessibleItem) FAccessibleItem = Factory.CreateIAccessible(this);
    // The client object goes out as its address: there is no platform broker
    // to hand it to; 0 tells the caller there is none.
    if (LPARAM(Message.LParam) == OBJID_CLIENT)
        Message.Result = FAccessible ? reinterpret_cast<LRESULT>(FAccessible.get()) : 0;
    return true;
}
