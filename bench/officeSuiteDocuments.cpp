/*
 * Keeps a cache of large office documents and fills its gaps by having LibreOffice convert
 * generated sources. For each recipe, a file already in the cache is taken as it is; otherwise a
 * source in a simple format (plain text, flat XML, CSV or HTML) is written to a work folder,
 * converted there by a child process and moved into the cache. The recipe's format decides both
 * the source writer and the conversion filters, so the two choices have to stay in step. A
 * document that can't be made is left out of the result, and the others still go ahead.
 */
#include "bench/officeSuiteDocuments.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>

#include "bench/documentGenerators.h"

// POSIX leaves this declaration to the program; runQuietly passes it on so that the child gets the
// same environment.
extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

// What to generate for one cached file. Cached files are found by name alone, so a recipe whose
// numbers change needs a new name too, or the old file is returned.
struct Recipe {
    // Picks the branch in makeDocument, where a value other than "word", "powerpoint" or
    // "spreadsheet" takes the HTML to PDF path.
    const char* format;
    const char* name;         // file name in the cache
    const char* description;
    // For a spreadsheet this is the number of rows, and wordsPerParagraph the number of cells in
    // each.
    int paragraphs;           // for a presentation: slides
    int wordsPerParagraph;
};

// Long, medium and short paragraphs: the line loop's cost per line shows on the last.
constexpr Recipe kRecipes[] = {
    {"word", "word-44000-paragraphs.doc", "Word, 44,000 paragraphs", 44000, 70},
    {"word", "word-87000-paragraphs.doc", "Word, 87,000 paragraphs", 87000, 35},
    {"word", "word-255000-short-paragraphs.doc", "Word, 255,000 short paragraphs", 255000, 6},
    {"powerpoint", "powerpoint-2000-slides.ppt", "PowerPoint, 2000 slides", 2000, 12},
    // An Excel 97 sheet holds at most 65,536 rows.
    {"spreadsheet", "excel-65000-rows.xls", "Excel, 65,000 rows of 10 cells", 65000, 10},
    // About 950 pages, a picture every 20 paragraphs.
    {"pdf", "pdf-8100-paragraphs-pictures.pdf", "PDF, 8100 paragraphs, pictures", 8100, 70},
};

// Paragraphs between two pictures of a PDF's source.
constexpr int kParagraphsPerPicture = 20;

// The generator is taken by reference so that each call goes on from the last one; a copy would
// repeat the same paragraph. Zero words give an empty string.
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
    // Every source writer starts its own generator from this same seed, so a source doesn't depend
    // on which other documents were made before it.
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
        // With the 12 words of the recipe, a slide holds a title of 4 words and a body of 36.
        for (int paragraph = 0; paragraph < 3; ++paragraph)
            out << "<text:p>" << paragraphOf(random, recipe.wordsPerParagraph) << "</text:p>";
        out << "</draw:text-box></draw:frame></draw:page>\n";
    }
    out << "</office:presentation></office:body></office:document>\n";
}

// A sheet as comma-separated values: words, integers and decimals, so that the workbook holds
// shared strings and numbers of both kinds of record.
void writeSheetSource(const fs::path& path, const Recipe& recipe)
{
    std::mt19937 random(20261222);
    std::ofstream out(path, std::ios::binary);
    for (int row = 0; row < recipe.paragraphs; ++row) {
        for (int column = 0; column < recipe.wordsPerParagraph; ++column) {
            if (column > 0)
                out << ',';
            // Of ten columns, 0, 3, 6 and 9 hold words, 1, 4 and 7 integers, and 2, 5 and 8
            // decimals. The decimals stay below 10000 with two places, which fits the stream's
            // default of six significant digits.
            if (column % 3 == 1)
                out << random() % 100000;
            else if (column % 3 == 2)
                out << (random() % 1000000) / 100.0;
            else
                out << paragraphOf(random, 2);
        }
        out << '\n';
    }
}

// A picture of noise, which the PDF keeps at nearly its size: a 24-bit BMP of 300 by 200.
void writeNoisePicture(const fs::path& path, std::mt19937& random)
{
    constexpr int width = 300;
    constexpr int height = 200;
    // 300 pixels of 3 bytes make 900. BMP rows must be padded to a multiple of four, so another
    // width may need padding bytes that the loop below doesn't write.
    constexpr int rowBytes = width * 3;  // a multiple of four already
    constexpr int dataBytes = rowBytes * height;
    // BMP stores its numbers with the lowest byte first, whatever the order of the machine.
    auto put32 = [](std::string& to, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            to.push_back(static_cast<char>(value >> shift));
    };
    std::string bytes = "BM";
    // The pixels start after 54 bytes, a file header of 14 and an information header of 40, so the
    // whole file takes 54 + 180000 = 180054 bytes.
    put32(bytes, 54 + dataBytes);
    put32(bytes, 0);
    put32(bytes, 54);
    put32(bytes, 40);
    put32(bytes, width);
    put32(bytes, height);
    // The length is given because the literal holds zero bytes, at the first of which the string
    // would otherwise end.
    bytes += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
    put32(bytes, 0);
    put32(bytes, dataBytes);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, 0);
    put32(bytes, 0);
    for (int index = 0; index < dataBytes; ++index)
        bytes.push_back(static_cast<char>(random()));
    std::ofstream(path, std::ios::binary) << bytes;
}

// A page of paragraphs with a picture of its own every few paragraphs.
void writeDocumentSource(const fs::path& path, const Recipe& recipe)
{
    std::mt19937 random(20261222);
    std::ofstream out(path, std::ios::binary);
    out << "<html><body>\n";
    for (int paragraph = 0; paragraph < recipe.paragraphs; ++paragraph) {
        out << "<p>" << paragraphOf(random, recipe.wordsPerParagraph) << "</p>\n";
        // Paragraphs 0, 20, 40 and so on get a picture, 405 for the recipe's 8100 paragraphs. Each
        // goes beside the HTML file, where the relative name in the img tag finds it.
        if (paragraph % kParagraphsPerPicture == 0) {
            std::string picture = "picture-" + std::to_string(paragraph) + ".bmp";
            writeNoisePicture(path.parent_path() / picture, random);
            out << "<p><img src=\"" << picture << "\" width=\"300\" height=\"200\"></p>\n";
        }
    }
    out << "</body></html>\n";
}

// Runs a command found on the PATH, waits for it and discards its output. True only when it exits
// with code 0. The command is taken by value because argv needs writable strings, which must
// outlive the spawn.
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
    // Starts as a failure, so a command that can't be started returns false without a wait.
    int status = 1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

// Makes one document in a work folder inside the cache. The result gets its final name by a rename
// only once the conversion has succeeded, so an interrupted run leaves no half-written file that a
// later run would take for a finished one.
bool makeDocument(const fs::path& cache, const Recipe& recipe)
{
    fs::path work = cache / "making";
    // Clears what an interrupted run may have left, so that an old result can't pass for the new
    // one.
    fs::remove_all(work);
    fs::create_directories(work);
    std::string format = recipe.format;
    bool word = format == "word";
    const char* sourceExtension = word ? ".txt" : format == "powerpoint" ? ".fodp"
                                               : format == "spreadsheet" ? ".csv" : ".html";
    // soffice names its output after the source, so the source carries the recipe's stem:
    // word-44000-paragraphs.txt becomes word-44000-paragraphs.doc, the name looked for below.
    fs::path source = work / (fs::path(recipe.name).stem().string() + sourceExtension);
    if (word)
        writeTextSource(source, recipe);
    else if (format == "powerpoint")
        writePresentationSource(source, recipe);
    else if (format == "spreadsheet")
        writeSheetSource(source, recipe);
    else
        writeDocumentSource(source, recipe);
    std::fprintf(stderr, "making %s with LibreOffice (once; kept in %s)\n", recipe.name,
                 cache.c_str());
    // A profile of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice already open; it goes away with the work folder.
    std::vector<std::string> command{"soffice", "-env:UserInstallation=file://" +
                                                    (work / "profile").string(),
                                     "--headless"};
    const char* target = "doc:MS Word 97";
    if (word) {
        command.push_back("--infilter=Text (encoded):UTF8,LF,,");
    } else if (format == "powerpoint") {
        target = "ppt:MS PowerPoint 97";
    } else if (format == "spreadsheet") {
        command.push_back("--infilter=CSV:44,34,76");
        target = "xls:MS Excel 97";
    } else {
        command.push_back("--infilter=HTML (StarWriter)");
        target = "pdf:writer_pdf_Export";
    }
    command.insert(command.end(), {"--convert-to", target, "--outdir", work.string(),
                                   source.string()});
    fs::path made = work / recipe.name;
    // The exit code alone isn't enough: the file must be there as well.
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
    // Asked once per call, so without the suite no sources are written and only the cached files
    // are returned.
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
