// Throughput and peak memory of flatdoc on large generated documents, beside cat copying the same
// file and, where installed, other converters of the same formats; then on Word, PowerPoint and
// Excel files and a PDF that LibreOffice wrote (made once and cached when it is installed),
// beside catdoc, catppt, xls2csv and LibreOffice itself, pdftotext and mutool, a
// printable-character filter made of tr, and cat.
//
//   flatdoc-bench [--sizes MB,MB...] [--runs N] [--formats NAME,...] [--flatdoc PATH]
//                 [--folder DIR] [--cache DIR]
//
// Formats: printable, html, rtf, word, powerpoint, suite (the LibreOffice files alone); and,
// only when named, the hostile ones: html-blanks, html-digits (a run of blanks after a line
// break, a reference's digits), rtf-fonts (a font table numbered downwards), rtf-code-pages
// (a code page of its own for each font), word-pieces (a piece table that repeats its text);
// the packages, meant at 25 MB (--formats docx,pptx,xlsx,odt --sizes 25); corpus (the
// corpus's largest package of each kind).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/documentGenerators.h"
#include "bench/officeSuiteDocuments.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Format {
    const char* name;
    const char* extension;
    std::string (*generate)(std::size_t);
    std::vector<std::vector<std::string>> peers;  // commands; "{}" is the input, output on stdout
    bool onlyWhenNamed = false;
};

struct Measurement {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ran = false;
};

bool isInstalled(const std::string& program)
{
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(folder) + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs the command with stdout sent to `stdoutPath` (and stdin read from `stdinPath` when given);
// best wall time of `runs`, largest peak RSS.
Measurement measure(const std::vector<std::string>& command, const std::string& stdoutPath, int runs,
                    const std::string& stdinPath = "")
{
    Measurement result;
    result.seconds = 1e30;
    for (int run = 0; run < runs; ++run) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (!stdinPath.empty())
            posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
        std::vector<char*> argv;
        for (const std::string& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return {};
        }
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        posix_spawn_file_actions_destroy(&actions);
        result.seconds = std::min(result.seconds, seconds);
        result.peakKilobytes = std::max(result.peakKilobytes, usage.ru_maxrss);
        result.ran = true;
    }
    return result;
}

// Other converters can be very slow on large inputs: each run of one is cut off after two minutes
// (the peak memory of the wrapped program still reaches us through the wrapper).
std::vector<std::string> substitute(std::vector<std::string> command, const std::string& input)
{
    command.insert(command.begin(), {"timeout", "120"});
    for (std::string& argument : command)
        if (argument == "{}")
            argument = input;
    return command;
}

fs::path defaultCache()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return fs::path(cache) / "flatdoc-bench";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "flatdoc-bench";
    return fs::temp_directory_path() / "flatdoc-bench-cache";
}

void printRow(const char* format, double megabytes, const std::string& tool, const Measurement& m,
              int formatWidth = 11)
{
    if (!m.ran) {
        std::printf("%-*s %8.1f  %-34s %10s\n", formatWidth, format, megabytes, tool.c_str(),
                    "not run");
        return;
    }
    std::printf("%-*s %8.1f  %-34s %10.1f %10.3f %10ld\n", formatWidth, format, megabytes,
                tool.c_str(), megabytes / m.seconds, m.seconds, m.peakKilobytes);
}

// The other converters of each format that the office suite's files are measured beside, with
// their text on standard output (LibreOffice writes its CSV into `folder`).
std::vector<std::pair<std::string, std::vector<std::string>>> suitePeers(const std::string& format,
                                                                         const std::string& path,
                                                                         const fs::path& folder)
{
    if (format == "word")
        return {{"catdoc -w", {"catdoc", "-w", path}}};  // -w: no wrapping of long lines
    if (format == "powerpoint")
        return {{"catppt", {"catppt", path}}};
    if (format == "spreadsheet")
        return {{"xls2csv", {"xls2csv", "-d", "utf-8", path}},
                {"LibreOffice (CSV export)",
                 {"soffice", "-env:UserInstallation=file://" + (folder / "profile").string(),
                  "--headless", "--convert-to", "csv", "--outdir", folder.string(), path}}};
    if (format == "pdf")
        return {{"pdftotext", {"pdftotext", "-enc", "UTF-8", path, "-"}},
                {"mutool draw -F txt", {"mutool", "draw", "-q", "-F", "txt", "-o", "-", path}}};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // rows appear as they are measured
    std::vector<double> sizes{8, 32};
    int runs = 5;
    std::string onlyFormats;  // comma-separated names; empty for all
    std::string flatdoc = FLATDOC_BINARY;
    fs::path folder = fs::temp_directory_path() / "flatdoc-bench";
    fs::path cache = defaultCache();
    for (int index = 1; index + 1 < argc; index += 2) {
        std::string option = argv[index];
        if (option == "--sizes") {
            sizes.clear();
            std::stringstream list(argv[index + 1]);
            for (std::string item; std::getline(list, item, ',');)
                sizes.push_back(std::stod(item));
        } else if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[index + 1]));
        } else if (option == "--flatdoc") {
            flatdoc = argv[index + 1];
        } else if (option == "--formats") {
            onlyFormats = "," + std::string(argv[index + 1]) + ",";
        } else if (option == "--folder") {
            folder = argv[index + 1];
        } else if (option == "--cache") {
            cache = argv[index + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--sizes MB,MB...] [--runs N] [--formats NAME,...] [--flatdoc PATH] [--folder DIR] [--cache DIR]\n", argv[0]);
            return 2;
        }
    }
    fs::create_directories(folder);

    const Format formats[] = {
        {"printable", "bin", bench::makeLargeText, {}},
        {"html", "html", bench::makeLargeHtml, {{"html2text", "{}"}}},
        {"rtf", "rtf", bench::makeLargeRtf, {{"unrtf", "--text", "{}"}}},
        {"word", "doc", bench::makeLargeWord, {{"catdoc", "{}"}, {"antiword", "{}"}}},
        {"powerpoint", "ppt", bench::makeLargePowerPoint, {{"catppt", "{}"}}},
        {"html-blanks", "html", bench::makeHtmlBlankRun, {}, true},
        {"html-digits", "html", bench::makeHtmlDigitRun, {}, true},
        {"rtf-fonts", "rtf", bench::makeRtfFontsNumberedDownwards, {}, true},
        {"rtf-code-pages", "rtf", bench::makeRtfManyCodePages, {}, true},
        {"word-pieces", "doc", bench::makeWordRepeatedPieces, {}, true},
        // unzip -p of the XML parts is the floor: inflating them, without parsing.
        {"docx", "docx", bench::makeLargeDocx,
         {{"unzip", "-p", "{}", "word/*.xml"}, {"docx2txt", "{}", "-"}, {"pandoc", "-t", "plain", "{}"},
          {"soffice", "--headless", "--cat", "{}"}}, true},
        // LibreOffice's --cat gives no text of a presentation or workbook.
        {"pptx", "pptx", bench::makeLargePptx,
         {{"unzip", "-p", "{}", "ppt/slides/*.xml", "ppt/notesSlides/*.xml"}}, true},
        {"xlsx", "xlsx", bench::makeLargeXlsx,
         {{"unzip", "-p", "{}", "xl/*.xml", "xl/worksheets/*.xml"}, {"xlsx2csv", "-a", "{}"}}, true},
        {"odt", "odt", bench::makeLargeOdt,
         {{"unzip", "-p", "{}", "content.xml"}, {"odt2txt", "{}"}, {"pandoc", "-t", "plain", "{}"}}, true},
    };

    // The inputs are written by a child process, so that this process stays small: a child
    // started from it inherits its high-water mark of resident memory, and the peak figures
    // would show this process instead of the program measured.
    struct Input {
        const Format* format;
        double megabytes;
        std::string path;
    };
    std::vector<Input> inputs;
    for (const Format& format : formats) {
        bool named = onlyFormats.find("," + std::string(format.name) + ",") != std::string::npos;
        if ((!onlyFormats.empty() || format.onlyWhenNamed) && !named)
            continue;
        for (std::size_t index = 0; index < sizes.size(); ++index)
            inputs.push_back({&format, sizes[index], (folder / (std::string(format.name) + "-" +
                                                     std::to_string(index) + "." + format.extension)).string()});
    }
    pid_t writer = fork();
    if (writer == 0) {
        for (std::size_t index = 0; index < inputs.size(); ++index) {
            std::string document = inputs[index].format->generate(
                static_cast<std::size_t>(inputs[index].megabytes * 1e6));
            if (!document.empty())
                std::ofstream(inputs[index].path, std::ios::binary) << document;
        }
        _exit(0);
    }
    int writerStatus = 0;
    waitpid(writer, &writerStatus, 0);

    std::printf("%-11s %8s  %-34s %10s %10s %10s\n", "format", "MB", "tool", "MB/s", "seconds",
                "peak KB");
    std::string output = (folder / "output.txt").string();
    for (const Input& input : inputs) {
        std::error_code error;
        auto bytes = fs::file_size(input.path, error);
        if (error)
            continue;  // no generator for this format
        double actual = static_cast<double>(bytes) / 1e6;
        const char* name = input.format->name;
        printRow(name, actual, "flatdoc", measure({flatdoc, input.path, output}, "/dev/null", runs));
        printRow(name, actual, "flatdoc -u (text as UTF-8)",
                 measure({flatdoc, "-u", input.path, output}, "/dev/null", runs));
        printRow(name, actual, "cat (copy of the input)", measure({"cat", input.path}, output, runs));
        for (const auto& peer : input.format->peers) {
            if (!isInstalled(peer[0]))
                continue;
            printRow(name, actual, peer[0], measure(substitute(peer, input.path), output, 1));
        }
    }
    fs::remove_all(folder);

    // The corpus's largest real package of each kind, beside the other converters.
    fs::path corpus = fs::path(LUMERA_CORPUS_DIR) / "modern";
    if (fs::is_directory(corpus) &&
        (onlyFormats.empty() || onlyFormats.find(",corpus,") != std::string::npos)) {
        const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> kinds{
            {".docx", {{"docx2txt", "{}", "-"}, {"pandoc", "-t", "plain", "{}"},
                       {"soffice", "--headless", "--cat", "{}"}}},
            {".xlsx", {{"xlsx2csv", "-a", "{}"}}},
            {".pptx", {}},
            {".odt", {{"odt2txt", "{}"}, {"pandoc", "-t", "plain", "{}"},
                      {"soffice", "--headless", "--cat", "{}"}}},
            {".ods", {{"odt2txt", "{}"}}},
            {".odp", {{"odt2txt", "{}"}}},
            {".epub", {{"pandoc", "-t", "plain", "{}"}}},
        };
        std::printf("\n%-32s %8s  %-34s %10s %10s %10s\n", "largest of the corpus", "MB", "tool",
                    "MB/s", "seconds", "peak KB");
        fs::create_directories(folder);
        for (const auto& [extension, peers] : kinds) {
            fs::path largest;
            for (const auto& entry : fs::recursive_directory_iterator(corpus))
                if (entry.path().extension() == extension &&
                    (largest.empty() || entry.file_size() > fs::file_size(largest)))
                    largest = entry.path();
            if (largest.empty())
                continue;
            std::string path = largest.string();
            std::string name = largest.filename().string().substr(0, 32);
            double megabytes = static_cast<double>(fs::file_size(largest)) / 1e6;
            printRow(name.c_str(), megabytes, "flatdoc -u",
                     measure({flatdoc, "-u", path, output}, "/dev/null", runs), 32);
            for (const auto& peer : peers)
                if (isInstalled(peer[0]))
                    printRow(name.c_str(), megabytes, peer[0],
                             measure(substitute(peer, path), output, 1), 32);
        }
        fs::remove_all(folder);
    }
    if (!onlyFormats.empty() && onlyFormats.find(",suite,") == std::string::npos)
        return 0;

    // Files a real word processor wrote: their text, paragraphs and records are laid out as users'
    // documents are, which the generated ones above only imitate.
    std::vector<bench::OfficeSuiteDocument> documents = bench::officeSuiteDocuments(cache);
    if (documents.empty()) {
        std::printf("\n(no LibreOffice files: install soffice to make them once into %s)\n",
                    cache.c_str());
        return 0;
    }
    std::printf("\n%-32s %8s  %-34s %10s %10s %10s\n", "written by LibreOffice", "MB", "tool",
                "MB/s", "seconds", "peak KB");
    fs::create_directories(folder);
    for (const bench::OfficeSuiteDocument& document : documents) {
        std::string path = document.path.string();
        double megabytes = static_cast<double>(fs::file_size(document.path)) / 1e6;
        auto row = [&](const std::string& tool, const Measurement& m) {
            printRow(document.description.c_str(), megabytes, tool, m, 32);
        };
        row("flatdoc", measure({flatdoc, path, output}, "/dev/null", runs));
        row("flatdoc -u (text as UTF-8)", measure({flatdoc, "-u", path, output}, "/dev/null", runs));
        for (const auto& [name, command] : suitePeers(document.format, path, folder)) {
            if (!isInstalled(command[0]))
                continue;
            // LibreOffice takes minutes on the large files: it runs once.
            bool slow = command[0] == "soffice";
            row(name, measure(command, output, slow ? 1 : runs));
        }
        row("tr -cd (printable filter)", measure({"tr", "-cd", "\\11\\12\\15\\40-\\176"}, output, runs, path));
        row("cat (copy of the input)", measure({"cat", path}, output, runs));
    }
    fs::remove_all(folder);
    return 0;
}
