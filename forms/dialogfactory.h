#pragma once
#include <functional>

class QDialog;
class QWidget;

namespace forms {

// How a list or lookup window makes the dialog it opens (an edit dialog of the subsystem it
// serves): a new dialog owned by owner, ready to show. The window deletes it after exec().
using DialogFactory = std::function<QDialog*(QWidget* owner)>;

} // namespace forms
