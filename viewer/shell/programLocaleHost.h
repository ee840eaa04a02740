#pragma once
// The program's languages: its side of the language change, the translation files and the help
// launcher (its files, install folder, windows and shell, as the program object holds them).

#include "viewer/shell/programState.h"

#include <memory>

namespace lumera::shell {

class ProgramLocale final : public ProgramLanguage {
public:
    explicit ProgramLocale(Program& program);
    ~ProgramLocale() override;

    void applyTranslationFile() override;
    void showHelp(platform::qt::Window& owner) override;
    void showLanguageDialog(platform::qt::Window& owner) override;
    locale::LocaleHost& localeHost() override { return *host_; }

private:
    std::unique_ptr<locale::LocaleHost> host_;
};

}  // namespace lumera::shell
