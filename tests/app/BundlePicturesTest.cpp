// Every picture the app asks the bundle for by a name written in its code is in the bundle: a
// missing one shows as a grey box labelled with its name. Names built at run time (from tables
// or numbers) are caught where they are drawn, by the tours, which fail on such a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path sourceDir = VARDLY_SOURCE_DIR;

bool inBundle(const std::string& name)
{
    const fs::path folder = sourceDir / "resources";
    for (const std::string& file : { name, name + ".png", name + ".jpg" })
        if (fs::is_regular_file(folder / file))
            return true;
    return false;
}

// The argument of the call whose "(" is at `open`, up to its matching ")".
std::string argumentAt(const std::string& code, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return code.substr(open + 1, i - open - 1);
    }
    return "";
}

// The names an `Image::named(...)` call may ask for: the text literals it passes, also the two
// sides of a choice, but not one it compares with, nor the start of a name it builds.
std::set<std::string> namesIn(const std::string& argument)
{
    static const std::regex literal(R"re((==|!=)?\s*"((?:[^"\\]|\\.)*)"(\s*\+)?)re");
    std::set<std::string> names;
    for (std::sregex_iterator it(argument.begin(), argument.end(), literal), end; it != end; ++it)
        if (!(*it)[1].matched && !(*it)[3].matched)
            names.insert((*it)[2].str());
    return names;
}

}

TEST(BundlePictures, EveryPictureNamedInTheCodeIsInTheBundle)
{
    std::set<std::string> asked;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / "src")) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h")
            continue;
        std::ifstream in(path);
        const std::string code { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        static const std::string call = "Image::named(";
        for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1))
            for (const auto& name : namesIn(argumentAt(code, at + call.size() - 1)))
                asked.insert(name);
    }
    ASSERT_GT(asked.size(), 40u) << "the scan found the app's pictures";
    for (const auto& name : asked)
        EXPECT_TRUE(inBundle(name)) << "no picture \"" << name << "\" under resources/";
}
