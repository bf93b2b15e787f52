#pragma once
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace forms {

// The check vocabulary of every entry window: each check either gives the box's value, converted,
// or shows the message, puts the focus on the box and gives nothing; the caller then stops.
// Checks read top to bottom in the order the clerk sees the boxes:
//     const auto day = forms::requireDate(Edit1, u"加油日期不是有效的日期！"_s);
//     if (!day)
//         return;
// A box is a QLineEdit or a QComboBox (its current text).

// Shows the message, puts the focus on the box, and gives nothing (for the checks of their own).
std::nullopt_t refuse(QWidget* box, const QString& message, const QString& caption = QStringLiteral("提示"));
// The text, when the box is not empty (blanks count as text).
std::optional<QString> requireText(QWidget* box, const QString& message, const QString& caption = QStringLiteral("提示"));
// The day the box holds (yyyy-mm-dd, as the dataset reads dates).
std::optional<QDate> requireDate(QWidget* box, const QString& message);
// The number the box holds, up to ten billion either way (plat::MaxAmount); a number beyond is
// refused with the box's caption ("“运输单价”：数值超出范围！…").
std::optional<double> requireNumber(QWidget* box, const QString& message);
// Whether every box of the window holds text that can be stored; else the first that cannot is
// refused with its caption ("“车牌号”：文字中含有控制字符…") and has the focus.
bool requireStorableText(QWidget* window);

// The text of a QLineEdit or QComboBox.
QString boxText(const QWidget* box);

} // namespace forms
