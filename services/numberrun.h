#pragma once
#include <QString>

// The number `steps` places after a drawn document number, counting on its running number
// (the digits at its end, whose width stays): a save that numbers many rows draws once and
// counts on. A running number that would outgrow its width refuses the save
// (plat::UserError "当日单据编号已用完，无法保存！").
QString NumberAfter(const QString& number, int steps, int width);
