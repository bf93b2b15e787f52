#pragma once
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

// A part of a test that must run in a program of its own (a second program on the same data
// folder, say): the test program started again with environment(name) runs only the helper of
// that name, instead of its tests, and ends with the code the helper returns. A test program
// registers its helpers with a static HelperProcess object.
class HelperProcess {
public:
    HelperProcess(const char* name, std::function<int()> body);

    // The environment of this program that starts it as the helper of that name.
    static QProcessEnvironment environment(const QString& name);
    // Called by main: runs the helper the environment names and returns its code; nothing when
    // the program was started to run its tests.
    static std::optional<int> runRequested();
};
