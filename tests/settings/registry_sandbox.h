#pragma once

// A registry of the test's own for as long as it lives: on Linux a hive and data folder in a
// temporary folder (the environment points there), on Windows the keys of the program's entry
// and the policy value cleared before and after (the tests run in a fresh Wine prefix). One
// implementation per system, in context_class_posix_test.cpp and context_class_win32_test.cpp.

#include <memory>
#include <string>

namespace testing_support {

class RegistrySandbox
{
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Removes the program's entry keys and the user's and machine's policy values.
void clearContextMenuKeys(const std::string& caption);

} // namespace testing_support
