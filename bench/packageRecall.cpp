// Mean word recall and noise on the corpus's modern documents, for flatdoc and, where installed,
// the other converters of each format, all scored the same way against the references beside
// the documents (FILE.expected.txt).
//
//   flatdoc-recall [--corpus DIR] [--flatdoc PATH] [--list]
//
// --list prints each document's figures too.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/program/tests/wordRecall.h"

namespace {

namespace fs = std::filesystem;

// One converter to compare with. The command must contain {}, since run replaces it without
// checking that it was found.
struct Peer {
    const char* name;
    const char* command;  // run by the shell; {} is the input, the text comes on stdout
};

// The keys, extensions without the dot, also decide which documents are scored. An empty list, as
// for pptx, still gets flatdoc's own figures.
const std::map<std::string, std::vector<Peer>> kPeers{
    {"docx", {{"docx2txt", "docx2txt {} -"}, {"pandoc", "pandoc -t plain {}"}}},
    {"odt", {{"odt2txt", "odt2txt {}"}, {"pandoc", "pandoc -t plain {}"}}},
    {"ods", {{"odt2txt", "odt2txt {}"}}},
    {"odp", {{"odt2txt", "odt2txt {}"}}},
    {"xlsx", {{"xlsx2csv", "xlsx2csv -a {}"}}},
    {"epub", {{"pandoc", "pandoc -t plain {}"}}},
    {"pptx", {}},
    {"xls", {{"xls2csv", "xls2csv -d utf-8 {}"}}},
    {"pdf", {{"mutool", "mutool draw -q -F txt -o - {}"}}},
};

// Makes one shell word of the text. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string result = "'";
    for (char character : text) {
        if (character == '\'')
            result += "'\\''";
        else
            result += character;
    }
    return result + "'";
}

// Returns what the command wrote to standard output. The exit status isn't looked at, so a tool
// that fails, is absent or is stopped after 120 seconds gives whatever it had written by then,
// perhaps nothing.
std::string run(std::string command, const std::string& input)
{
    std::size_t slot = command.find("{}");
    command.replace(slot, 2, shellQuoted(input));
    command = "timeout 120 " + command + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

// A file that can't be opened reads as an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Sums over the documents of one format and tool, divided by the count only when printed. Each
// document weighs the same, however long it is.
struct Tally {
    double recall = 0;
    double noise = 0;
    int documents = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    fs::path corpus = fs::path(LUMERA_CORPUS_DIR) / "modern";
    std::string flatdoc = FLATDOC_BINARY;
    bool list = false;
    for (int index = 1; index < argc; ++index) {
        std::string option = argv[index];
        // An option that lacks its value fails this test and ends in the usage message.
        if (option == "--corpus" && index + 1 < argc) {
            corpus = argv[++index];
        } else if (option == "--flatdoc" && index + 1 < argc) {
            flatdoc = argv[++index];
        } else if (option == "--list") {
            list = true;
        } else {
            std::fprintf(stderr, "usage: %s [--corpus DIR] [--flatdoc PATH] [--list]\n", argv[0]);
            return 2;
        }
    }
    std::map<std::string, std::map<std::string, Tally>> tallies;  // format, tool
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        fs::path document = entry.path();
        std::string format = document.extension().string();
        // The size test comes first because substr(1) throws on the empty extension of a folder or
        // a file without one. The match is case-sensitive, so .DOCX is passed over.
        if (format.size() < 2 || !kPeers.count(format.substr(1)))
            continue;
        format = format.substr(1);
        // The whole name is kept: report.docx goes with report.docx.expected.txt. The references
        // themselves end in .txt, which isn't a key, so they aren't taken for documents.
        fs::path referencePath = document.string() + ".expected.txt";
        if (!fs::exists(referencePath))
            continue;
        std::string reference = readFile(referencePath);
        // The null command marks flatdoc, whose command line is built below from the path given by
        // --flatdoc.
        std::vector<Peer> tools{{"flatdoc", nullptr}};
        for (const Peer& peer : kPeers.at(format))
            tools.push_back(peer);
        for (const Peer& tool : tools) {
            std::string command = tool.command ? tool.command : shellQuoted(flatdoc) + " -u {} /dev/stdout";
            flatdoc::recall::Score score = flatdoc::recall::scoreWords(reference, run(command, document.string()));
            // The first use creates a zeroed entry, and the count rises with each score, so the
            // means below never divide by zero.
            Tally& tally = tallies[format][tool.name];
            tally.recall += score.recall();
            tally.noise += score.noise();
            ++tally.documents;
            if (list)
                std::printf("%-8s %-10s %6.1f%% %6.1f%%  %s\n", format.c_str(), tool.name,
                            100 * score.recall(), 100 * score.noise(), document.filename().c_str());
        }
    }
    std::printf("%-8s %-10s %9s %8s %6s\n", "format", "tool", "recall", "noise", "files");
    // The maps are sorted, so formats and the tools within them print in alphabetical order.
    for (const auto& [format, tools] : tallies)
        for (const auto& [tool, tally] : tools)
            std::printf("%-8s %-10s %8.1f%% %7.1f%% %6d\n", format.c_str(), tool.c_str(),
                        100 * tally.recall / tally.documents, 100 * tally.noise / tally.documents,
                        tally.documents);
    return 0;
}
