#include "officeSuiteDocuments.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "documentGenerators.h"

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

struct Recipe {
    const char* format;
    const char* name;         // file name in the cache
    const char* description;
    int paragraphs;           // for a presentation: slides
    int wordsPerParagraph;
};

// Long, medium and short paragraphs: the line loop's cost per line shows on the last.
constexpr Recipe kRecipes[] = {
    {"word", "word-44000-paragraphs.doc", "Word, 44,000 paragraphs", 44000, 70},
    {"word", "word-87000-paragraphs.doc", "Word, 87,000 paragraphs", 87000, 35},
    {"word", "word-255000-short-paragraphs.doc", "Word, 255,000 short paragraphs", 255000, 6},
    {"powerpoint", "powerpoint-2000-slides.ppt", "PowerPoint, 2000 slides", 2000, 12},
};

std::string paragraphOf(std::mt19937& random, int words)
{
    std::string text;
    for (int word = 0; word < words; ++word) {
        if (word > 0)
            text.push_back(' ');
        appendRandomWord(text, random);
    }
    return text;
}

// A text file of one paragraph a line, which the suite reads as paragraphs.
void writeTextSource(const fs::path& path, const Recipe& recipe)
{
    std::mt19937 random(20261222);
    std::ofstream out(path, std::ios::binary);
    for (int paragraph = 0; paragraph < recipe.paragraphs; ++paragraph)
        out << paragraphOf(random, recipe.wordsPerParagraph) << '\n';
}

// A flat presentation: each slide a title box and a body box of three paragraphs.
void writePresentationSource(const fs::path& path, const Recipe& recipe)
{
    std::mt19937 random(20261222);
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
           "<office:body><office:presentation>\n";
    for (int slide = 0; slide < recipe.paragraphs; ++slide) {
        out << "<draw:page draw:name=\"page" << slide + 1 << "\">"
            << "<draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\">"
            << "<draw:text-box><text:p>" << paragraphOf(random, 4)
            << "</text:p></draw:text-box></draw:frame>"
            << "<draw:frame svg:x=\"2cm\" svg:y=\"6cm\" svg:width=\"20cm\" svg:height=\"10cm\">"
            << "<draw:text-box>";
        for (int paragraph = 0; paragraph < 3; ++paragraph)
            out << "<text:p>" << paragraphOf(random, recipe.wordsPerParagraph) << "</text:p>";
        out << "</draw:text-box></draw:frame></draw:page>\n";
    }
    out << "</office:presentation></office:body></office:document>\n";
}

bool runQuietly(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = 1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

bool makeDocument(const fs::path& cache, const Recipe& recipe)
{
    fs::path work = cache / "making";
    fs::remove_all(work);
    fs::create_directories(work);
    bool word = std::string(recipe.format) == "word";
    fs::path source = work / (fs::path(recipe.name).stem().string() + (word ? ".txt" : ".fodp"));
    if (word)
        writeTextSource(source, recipe);
    else
        writePresentationSource(source, recipe);
    std::fprintf(stderr, "making %s with LibreOffice (once; kept in %s)\n", recipe.name,
                 cache.c_str());
    std::vector<std::string> command{"soffice", "-env:UserInstallation=file://" +
                                                    (work / "profile").string(),
                                     "--headless"};
    if (word)
        command.push_back("--infilter=Text (encoded):UTF8,LF,,");
    command.insert(command.end(), {"--convert-to", word ? "doc:MS Word 97" : "ppt:MS PowerPoint 97",
                                   "--outdir", work.string(), source.string()});
    fs::path made = work / recipe.name;
    bool ok = runQuietly(command) && fs::exists(made);
    if (ok)
        fs::rename(made, cache / recipe.name);
    fs::remove_all(work);
    return ok;
}

}  // namespace

std::vector<OfficeSuiteDocument> officeSuiteDocuments(const fs::path& cache)
{
    fs::create_directories(cache);
    bool suite = runQuietly({"soffice", "--version"});
    std::vector<OfficeSuiteDocument> documents;
    for (const Recipe& recipe : kRecipes) {
        fs::path path = cache / recipe.name;
        if (!fs::exists(path) && !(suite && makeDocument(cache, recipe)))
            continue;
        documents.push_back({recipe.format, recipe.description, path});
    }
    return documents;
}

}  // namespace bench
