// Docking of controls into window controls that are dock sites, and
// floating in a form of their own: the least that a control which hosts
// other controls as its pages needs. A dock drag runs in the framework's
// own drag loop (DataTransfer.cpp), which asks the sites here.

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Messages.h"

#include <algorithm>

namespace {

// How far around a site a dock client is offered it, in pixels.
constexpr int DockInfluence = 10;

// The control's rectangle on screen: its client origin turned into screen coordinates, with its
// Width and Height.
TRect ScreenRectOf(const TControl& C) {
    const TPoint o = C.ClientToScreen({0, 0});
    return Bounds(o.X, o.Y, C.Width(), C.Height());
}

// True when C is Ancestor or has it among its parents; a null C gives false.
bool Within(const TControl* C, const TControl* Ancestor) {
    for (; C; C = C->Parent())
        if (C == Ancestor) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The client

bool TControl::ManualDock(TWinControl* NewDockSite) {
    // Refuses a null site, the site already hosting the control, and a site inside the control,
    // which would make the control its own parent. The current site may also refuse to let go,
    // through OnUnDock.
    if (!NewDockSite || NewDockSite == FHostDockSite || Within(NewDockSite, this)) return false;
    if (FHostDockSite && !FHostDockSite->DoUnDock(NewDockSite, this)) return false;
    // Docks as if the control had been dropped on the site, with DockRect set to the site's whole
    // screen rectangle. DockDrop passes it through CMDockClient and Dock to DoAddDockClient, which
    // turns it into bounds inside the site.
    TDragDockObject d(this);
    d.DockRect = ScreenRectOf(*NewDockSite);
    d.DragPos = {d.DockRect.Left, d.DockRect.Top};
    d.DragTarget = NewDockSite;
    d.Dropped = true;
    NewDockSite->DockDrop(d, 0, 0);
    // The result is read back from FHostDockSite rather than taken from the call, so it is true
    // only if the control ended up in the site.
    return FHostDockSite == NewDockSite;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
    if (Floating()) {
        // A control that is already floating only moves its float form.
        FFloatHost->SetBoundsRect(ScreenPos);
        return true;
    }
    if (FHostDockSite && !FHostDockSite->DoUnDock(nullptr, this)) return false;
    TWinControl* old = FFloatHost;
    // The form has no owner. Dock deletes it when the control docks elsewhere, and LeaveDockSite
    // deletes it when the control leaves.
    auto* host = new TForm(nullptr);
    host->SetBoundsRect(ScreenPos);
    host->SetCaption(Text());
    host->SetDockSite(true);
    // FFloatHost names the new form before Dock runs, so Dock's cleanup of a left float form does
    // not delete the old one; the old form is deleted below, after the control has moved out of
    // it.
    FFloatHost = host;
    Dock(host, ScreenPos);
    // The control fills the form.
    SetAlign(alClient);
    delete old;  // a float form of earlier that the control had left
    if (Visible()) host->Show();
    return true;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
    // The order matters: the client lists change first, then the new site places the client
    // through DoAddDockClient, and only then is the old site told of its loss through
    // DoRemoveDockClient. A null NewDockSite only removes the control.
    TWinControl* previous = FHostDockSite;
    if (previous == NewDockSite) return;
    if (previous) {
        auto& c = previous->FDockClients;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    FHostDockSite = NewDockSite;
    if (NewDockSite) {
        NewDockSite->FDockClients.push_back(this);
        NewDockSite->DoAddDockClient(this, ARect);
    }
    if (previous) previous->DoRemoveDockClient(this);
    // The float form stays empty once the control docked elsewhere.
    if (FFloatHost && previous == FFloatHost && NewDockSite != FFloatHost) {
        TWinControl* host = FFloatHost;
        FFloatHost = nullptr;
        delete host;
    }
}

void TControl::NotifyHostDockSite(TMessage& Message) {
    // Only the message number is passed to the host site.
    if (FHostDockSite) FHostDockSite->CMDockNotification(this, Message.Msg);
}

void TWinControl::CMDockNotification(TControl* Client, Cardinal Msg) {
    // Wraps it as CM_DOCKNOTIFICATION, with the client's message number in WParam and the client
    // itself in LParam.
    TMessage m;
    m.Msg = CM_DOCKNOTIFICATION;
    m.WParam = WPARAM(Msg);
    m.LParam = LPARAM(Client);
    DefaultHandler(m);
}

void TControl::LeaveDockSite() {
    // Drops the links directly, calling none of the site's undock handlers, and then deletes the
    // float form.
    if (FHostDockSite) {
        auto& c = FHostDockSite->FDockClients;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        FHostDockSite = nullptr;
    }
    if (TWinControl* host = FFloatHost) {
        FFloatHost = nullptr;
        delete host;
    }
}

std::unique_ptr<TDragDockObject> TControl::DoStartDock() {
    // The caller owns the object; OnStartDock sees it only through a plain pointer.
    auto own = std::make_unique<TDragDockObject>(this);
    TDragDockObject* given = own.get();
    if (OnStartDock) OnStartDock(this, given);
    return own;
}

TControl* TControl::DockSiteAt(TDragDockObject& Source, TControl* Over, TPoint Screen) {
    // Walks from the control under the pointer up through its parents and returns the first dock
    // site that accepts, so a site nested in another is tried first.
    for (TControl* c = Over; c; c = c->Parent()) {
        auto* site = dynamic_cast<TWinControl*>(c);
        // A control cannot dock into itself, nor into its own float form.
        if (!site || !site->DockSite() || Within(site, this) || site == FFloatHost) continue;
        // A site is offered within DockInfluence pixels around it. A site at screen (100, 100),
        // 200 wide and 50 high, has the influence 90..310 by 90..160, with the right and bottom
        // edges excluded. GetSiteInfo may change this rectangle and may refuse the dock.
        TRect influence = ScreenRectOf(*site);
        influence.Left -= DockInfluence;
        influence.Top -= DockInfluence;
        influence.Right += DockInfluence;
        influence.Bottom += DockInfluence;
        bool canDock = true;
        site->GetSiteInfo(this, influence, Screen, canDock);
        if (canDock && Screen.X >= influence.Left && Screen.X < influence.Right && Screen.Y >= influence.Top &&
            Screen.Y < influence.Bottom)
            return site;
    }
    return nullptr;
}

void TControl::DockMessage(TDragDockObject& Source, TMessage& Message) {
    // Only a window control can be a site; any other control ignores the message.
    auto* site = dynamic_cast<TWinControl*>(this);
    if (!site) return;
    const TPoint p = ScreenToClient(Source.DragPos);
    switch (static_cast<TDragMessage>(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        // The table is indexed by WParam, so its order must follow the numbering of the three drag
        // messages.
        static const TDragState states[] = {dsDragEnter, dsDragLeave, dsDragMove};
        // The dock rectangle follows the pointer and keeps the control's current size.
        Source.DockRect = Bounds(Source.DragPos.X, Source.DragPos.Y, Source.Control->Width(),
                                 Source.Control->Height());
        bool accept = true;
        site->DockOver(Source, p.X, p.Y, states[Message.WParam], accept);
        Message.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop:
        // The control's current site may refuse to let it go, and then the drop does nothing.
        if (Source.Control->FHostDockSite && !Source.Control->FHostDockSite->DoUnDock(site, Source.Control)) break;
        site->DockDrop(Source, p.X, p.Y);
        break;
    default: break;
    }
}

void TControl::DoEndDock(TObject* Target, int X, int Y, bool Dropped, TPoint Screen) {
    // Let go over no site: the control floats where it was dropped.
    if (!Target && Dropped) ManualFloat(Bounds(Screen.X, Screen.Y, Width(), Height()));
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

// ---------------------------------------------------------------------------
// The site

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
    // With no handler set, CanDock and the rectangle stay as they were given.
    if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject& Source, int X, int Y, TDragState State, bool& Accept) {
    if (OnDockOver) OnDockOver(this, &Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject& Source, int X, int Y) {
    CMDockClient(Source);
    if (OnDockDrop) OnDockDrop(this, &Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
    bool allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
    // CMUnDockClient does nothing here; the control actually moves in Dock.
    if (allow) CMUnDockClient(NewTarget, Client);
    return allow;
}

// Moves the control into this site, with the dock rectangle it was given in screen coordinates.
void TWinControl::CMDockClient(TDragDockObject& Source) { Source.Control->Dock(this, Source.DockRect); }

void TWinControl::CMUnDockClient(TWinControl*, TControl*) {}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
    // Reparents first, then turns the screen rectangle into client coordinates and keeps its size.
    // With the client origin at screen (200, 100), a rectangle from (210, 130) to (310, 180) gives
    // bounds at 10, 30, 100 wide by 50 high.
    Client->SetParent(this);
    const TPoint p = ScreenToClient({ARect.Left, ARect.Top});
    Client->SetBounds(p.X, p.Y, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top);
}
