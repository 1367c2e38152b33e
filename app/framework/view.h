#pragma once

#include "app/framework/command_target.h"

class Document;

// A pane that shows a document. It hears of every change through OnUpdate and may handle
// commands while it is the active view.
class View : public CommandTarget {
public:
    View() = default;
    ~View() override; // leaves its document

    Document* document() const { return document_; }

    // After New and after a successful open; by default an update with hint 0.
    virtual void OnInitialUpdate();
    // The document changed; `hint` says what, `sender` is the view that made the change or null.
    virtual void OnUpdate(View* sender, int hint, const void* object) = 0;
    // Every view has heard of the change: work that views do together (drawing side by side) is done now.
    virtual void finish_updates() {}

private:
    friend class Document;
    Document* document_ = nullptr;
};
