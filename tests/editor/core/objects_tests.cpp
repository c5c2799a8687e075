// Tests of the objects file beside a map: texts read and written back unchanged, every fault named by
// file and line, a missing file as no objects, and the file's name derived from the map's.
#include "editor_test_support.h"

#include "level/objects.h"

using namespace editortest;

namespace {

TEST(ObjectsFile, TextsRoundTrip) {
    // The map is 40 x 24, so "key 39 23" sits on the last valid cell, and up to four numbers
    // follow the position.
    const char* const texts[] = {
        "",
        "type enemy\n",
        "type enemy\ntype key\nenemy 0 0\nkey 39 23 1 2 3 4\nenemy 5 6 0 0 9\n",
        "type a_1\ntype B\nB 1 2 255\na_1 1 2\nB 1 2 0 7\n",
    };
    for (const char* text : texts) {
        LevelObjects objects;
        std::string error;
        ASSERT_TRUE(parseObjects(text, "f.objects", 40, 24, objects, error)) << text << error;
        const std::string written = objectsText(objects);
        LevelObjects again;
        // Parsing the written text back must give the same objects. Writing those again must give
        // the same text, so the output is stable even where it differs from the input.
        ASSERT_TRUE(parseObjects(written, "f.objects", 40, 24, again, error)) << written << error;
        EXPECT_EQ(again, objects) << text;
        EXPECT_EQ(objectsText(again), written);
    }
}

TEST(ObjectsFile, CommentsBlankLinesAndMissingNumbers) {
    LevelObjects objects;
    std::string error;
    // The parser accepts a leading UTF-8 byte-order mark, "#" comments, blank lines, CRLF endings,
    // leading spaces and tab separators. Numbers an object line leaves out are filled with 0, as
    // the expected value shows.
    ASSERT_TRUE(parseObjects("\xEF\xBB\xBF# enemies\n\ntype bat # flies\r\n  bat\t3 4 7\r\n", "f", 8, 6,
                             objects, error))
        << error;
    ASSERT_EQ(objects.objects.size(), 1u);
    EXPECT_EQ(objects.types, std::vector<std::string>{"bat"});
    const MapObject expected{3, 4, 0, {7, 0, 0, 0}};
    EXPECT_EQ(objects.objects[0], expected);
}

TEST(ObjectsFile, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"type bat\nrat 1 1\n",
         "error: f.objects:2: type rat is not declared (a \"type rat\" line must come first)!"},
        {"type bat\nbat 8 0\n", "error: f.objects:2: object bat at (8,0) lies outside the 8 x 6 map!"},
        {"type bat\n\nbat 0 6\n", "error: f.objects:3: object bat at (0,6) lies outside the 8 x 6 map!"},
        {"type bat\nbat 1\n",
         "error: f.objects:2: an object line is \"TYPE COLUMN ROW\", then up to 4 numbers!"},
        {"type bat\nbat -1 2\n",
         "error: f.objects:2: an object line is \"TYPE COLUMN ROW\", then up to 4 numbers!"},
        {"type bat\nbat 1 2 1 2 3 4 5\n", "error: f.objects:2: object bat has more than 4 numbers!"},
        {"type bat\nbat 1 2 256\n", "error: f.objects:2: number 256 of object bat is not 0 to 255!"},
        {"type bat\ntype bat\n", "error: f.objects:2: type bat is declared twice!"},
        {"type 9lives\n",
         "error: f.objects:1: a type line is \"type NAME\", NAME a letter or _ then letters, digits, _!"},
    };
    // Line numbers count blank lines too, as the "f.objects:3" case shows. On the 8 x 6 map valid
    // columns run 0 to 7 and rows 0 to 5.
    for (const auto& c : cases) {
        LevelObjects objects;
        std::string error;
        EXPECT_FALSE(parseObjects(c.text, "f.objects", 8, 6, objects, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ObjectsFile, PathsAndAMissingFile) {
    EXPECT_EQ(objectsPathFor("a/forest.map"), "a/forest.objects");
    EXPECT_EQ(objectsPathFor("a.b/forest"), "a.b/forest.objects");
    // A name that is only ".map" keeps it and gets ".objects" appended.
    EXPECT_EQ(objectsPathFor(".map"), ".map.objects");
    TemporaryFolder folder;
    LevelObjects objects;
    objects.types.push_back("stale");
    bool exists = true;
    std::string error;
    // A missing file is no error: the call returns true, sets exists to false and clears the stale
    // type, leaving objects empty.
    EXPECT_TRUE(readObjectsFile(folder.file("none.objects"), 8, 6, objects, exists, error));
    EXPECT_FALSE(exists);
    EXPECT_EQ(objects, LevelObjects{});
}

} // namespace
