#include "app/framework/view.h"

#include "app/framework/document.h"

View::~View()
{
    if (document_ != nullptr)
        document_->remove_view(*this);
}
