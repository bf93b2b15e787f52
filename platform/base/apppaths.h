#pragma once
#include <QString>

namespace plat {

// Where the program file lives: the settings file, the databases, the templates and the help
// document are all found beside it, never through the working directory.
QString programFilePath();
QString programDir();
// Tests run the windows as if the program had been installed somewhere else.
void setProgramFilePath(const QString& path);

} // namespace plat
