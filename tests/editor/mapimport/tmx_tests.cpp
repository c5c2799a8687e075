// Tests of the Tiled map reader: the files Tiled writes in each encoding, and every refusal with its reason.
#include "level/tmx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the file's bytes in binary mode, so line endings reach the reader unchanged.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 3 x 2 map with one tileset (firstgid 1) around the given layers.
std::string mapWith(const std::string& layers, const std::string& mapAttributes = "",
                    const std::string& tilesets = "<tileset firstgid=\"1\" name=\"t\"/>") {
    // The comment before <map> contains the text "<layer>", which every map built here expects the
    // reader to pass over.
    return "<?xml version=\"1.0\"?>\n<!-- a comment <layer> -->\n<map width=\"3\" height=\"2\" " +
           mapAttributes + ">" + tilesets + layers + "</map>\n";
}

std::string csvLayer(const std::string& name, const std::string& gids) {
    // Layers are 3 x 2 like the map, so six gids fill one.
    return "<layer name=\"" + name + "\" width=\"3\" height=\"2\"><data encoding=\"csv\">" + gids +
           "</data></layer>";
}

struct ReadResult {
    bool ok;
    TmxLayer layer;
    std::string error;
};

// An empty layerName asks for the map's only tile layer. The layer-choice test shows this is
// refused when there are two or more.
ReadResult readText(const std::string& text, const std::string& layerName = "") {
    ReadResult result;
    // "level.tmx" is only the name used in errors, which all begin "error: level.tmx: ".
    result.ok = readTmxLayer(text.data(), text.size(), "level.tmx", layerName, result.layer, result.error);
    return result;
}

TEST(TmxReader, ReadsTheFilesTiledWritesInEveryEncoding) {
    // forest.map holds the cells as raw bytes. Each encoding's 24 x 16 = 384 cells are compared
    // with it byte for byte.
    const std::string expected = fileText(EXAMPLES_DIR "/forest.map");
    for (const char* encoding : {"csv", "base64", "zlib", "gzip"}) {
        const std::string text = fileText(std::string(EDITOR_TEST_DATA "/tmx/forest-") + encoding + ".tmx");
        const ReadResult result = readText(text);
        ASSERT_TRUE(result.ok) << encoding << ": " << result.error;
        EXPECT_EQ(result.layer.name, "ground");
        EXPECT_EQ(result.layer.width, 24);
        EXPECT_EQ(result.layer.height, 16);
        EXPECT_EQ(std::string(result.layer.cells.begin(), result.layer.cells.end()), expected) << encoding;
    }
}

TEST(TmxReader, TakesIdsFromTheFirstTilesetEmptyTilesAsZeroAndEveryXmlForm) {
    // Ids count from the first tileset's firstgid, whatever the others say; gid 0 is an empty tile.
    const ReadResult several = readText(
        mapWith(csvLayer("a", "0,5,6,\n 7, 260 ,105"), "",
                "<tileset firstgid=\"5\" name=\"x\"><tile id=\"1\"/></tileset><tileset firstgid=\"100\"/>"));
    ASSERT_TRUE(several.ok) << several.error;
    EXPECT_EQ(several.layer.cells, (std::vector<uint8_t>{0, 0, 1, 2, 255, 100}));
    // The oldest form, one <tile> a cell, a missing gid empty; entities in names; CDATA data.
    const ReadResult tiles = readText(mapWith("<layer name=\"a&amp;b&#x21;\" width='3' height='2'><data>"
                                              "<tile gid=\"2\"/><tile/><tile gid=\"3\"/><tile gid=\"1\"/>"
                                              "<tile gid=\"1\"/><tile gid=\"4\"/></data></layer>"),
                                      "a&b!");
    ASSERT_TRUE(tiles.ok) << tiles.error;
    EXPECT_EQ(tiles.layer.cells, (std::vector<uint8_t>{1, 0, 2, 0, 0, 3}));
    // Base64 inside a CDATA section is read the same as plain base64 text.
    const ReadResult cdata =
        readText(mapWith("<layer name=\"c\" width=\"3\" height=\"2\"><data "
                         "encoding=\"base64\"><![CDATA[AgAAAAMAAAAEAAAABQAAAAYAAAAHAAAA]]>"
                         "</data></layer>"));
    ASSERT_TRUE(cdata.ok) << cdata.error;
    EXPECT_EQ(cdata.layer.cells, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(TmxReader, PicksALayerByNameAmongSeveral) {
    // The ground layer inside a <group> still counts as a tile layer. The objectgroup does not, so
    // the count is 2.
    const std::string text = mapWith("<group name=\"g\">" + csvLayer("ground", "1,1,1,1,1,1") + "</group>" +
                                     csvLayer("walls", "2,2,2,2,2,2") +
                                     "<objectgroup name=\"things\"><object id=\"1\"/></objectgroup>");
    const ReadResult both = readText(text);
    EXPECT_FALSE(both.ok);
    EXPECT_EQ(both.error,
              "error: level.tmx: the map holds 2 tile layers (\"ground\", \"walls\"): choose one with "
              "-l LAYER!");
    const ReadResult walls = readText(text, "walls");
    ASSERT_TRUE(walls.ok) << walls.error;
    // Gid 2 with firstgid 1 gives cell 1 everywhere.
    EXPECT_EQ(walls.layer.cells, std::vector<uint8_t>(6, 1));
    // A great many layers: a few named, the others counted.
    std::string many;
    // Layers with no size and no data are enough to be counted and named.
    for (int i = 0; i < 1000; ++i) {
        many += "<layer name=\"l" + std::to_string(i) + "\"/>";
    }
    EXPECT_EQ(readText(mapWith(many)).error,
              "error: level.tmx: the map holds 1000 tile layers (\"l0\", \"l1\", "
              "\"l2\" and 997 more): choose one with -l LAYER!");
    EXPECT_EQ(readText(mapWith(many), "x").error, "error: level.tmx: the map holds no tile layer named \"x\" "
                                                  "(its tile layers: \"l0\", \"l1\", \"l2\" and 997 more)!");
    const ReadResult missing = readText(text, "roof");
    EXPECT_EQ(missing.error, "error: level.tmx: the map holds no tile layer named \"roof\" (its tile layers: "
                             "\"ground\", \"walls\")!");
}

TEST(TmxReader, RefusesWhatCannotBecomeAMapWithTheReason) {
    // In these cases, 2147483649 has the top bit set, which Tiled uses for a flipped tile, and it
    // sits at index 1, i.e. (1,0). 258 at index 5 of a 3-wide layer is (2,1), and is tile 257
    // after firstgid 1. The tile count is checked before the values: the ten-value list containing
    // "x" reports ten tiles, not the bad value.
    const struct {
        std::string text;
        // A <layer> nested inside an <objectgroup> is not taken as the map's layer, so layer "a"
        // has no data. UTF-16 is recognised both with its byte-order mark and without it.
        std::string reason;
    } cases[] = {
        {mapWith(csvLayer("a", "1,1,1,1,1,1"), "infinite=\"1\""), "an infinite map cannot be read"},
        {mapWith(csvLayer("a", "1,2147483649,1,1,1,1")), "the tile at (1,0) is flipped or rotated"},
        {mapWith(csvLayer("a", "1,1,1,1,1,258")), "the tile at (2,1) is tile 257, above 255"},
        {mapWith(csvLayer("a", "1,1,1,1,1,1"), "", "<tileset firstgid=\"3\"/>"),
         "the tile at (0,0) has gid 1, below the first tileset's firstgid 3"},
        {mapWith(csvLayer("a", "1,1,1,1,1,1"), "", ""), "but the map has no tileset"},
        {mapWith(csvLayer("a", "1,1,1,1,1")), "the data holds 5 tiles, the layer 6"},
        {mapWith(csvLayer("a", "1,1,1,1,1,1,1")), "the data holds 7 tiles, the layer 6"},
        {mapWith(csvLayer("a", "1,1,1,1,1,1,1,1,x,1")), "the data holds 10 tiles, the layer 6"},
        // Nine tiles in base64, exactly: named as nine.
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"base64\">"
                 "AQAAAAEAAAABAAAAAQAAAAEAAAABAAAAAQAAAAEAAAABAAAA</data></layer>"),
         "the data holds 9 tiles, the layer 6"},
        // A layer without data never takes the data of a layer that is no tile layer of the map.
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"></layer><objectgroup name=\"o\"><layer "
                 "name=\"b\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer></objectgroup>"),
         "tile layer \"a\" holds no data"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"/>"), "tile layer \"a\" holds no data"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data><tile gid=\"1\"/><tile gid=\"-1\"/>"
                 "</data></layer>"),
         "tile gid \"-1\" is not a whole number"},
        {std::string("\xFF\xFE<\0m\0a\0p\0>\0", 12), "the file is UTF-16 text"},
        {std::string("<\0m\0a\0p\0>\0", 10), "the file is UTF-16 text"},
        {mapWith(csvLayer("a", "1,1,x,1,1,1")), "CSV value \"x\" is not a whole number"},
        {mapWith(""), "the map holds no tile layer"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data "
                 "encoding=\"base64\">AgAA*AMAAAA=</data></layer>"),
         "the base64 data is broken"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
                 "compression=\"zlib\">eJwBAgA=</data></layer>"),
         "the zlib data is broken"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
                 "compression=\"zstd\">AAAA</data></layer>"),
         "compression zstd is not read"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"xml\"/></layer>"),
         "encoding xml is not read"},
        {mapWith("<layer name=\"a\" width=\"3\" height=\"2\"><data encoding=\"csv\"><chunk "
                 "x=\"0\"/></data></layer>"),
         "stored in chunks"},
        {mapWith("<layer name=\"a\" width=\"-3\" height=\"2\"/>"), "has no usable size"},
        {"<map width=\"3\"><layer name=\"a\">", "<layer> is not closed"},
        {"<map><layer name=\"a\"></map>", "end tag </map> does not match <layer>"},
        {"<map><layer name=\"a\" width=3></layer></map>", "attribute width has no quoted value"},
        {"<map name=\"&bogus;\"></map>", "attribute name holds an unknown entity"},
        {"<tileset/>", "it starts with <tileset>, not <map>"},
        {"", "it holds no <map>"},
        {"<map><!-- open", "a comment is not closed"},
    };
    // Each error need only contain its reason somewhere, but it must start with the file prefix.
    for (const auto& test : cases) {
        const ReadResult result = readText(test.text);
        EXPECT_FALSE(result.ok) << test.text;
        EXPECT_NE(result.error.find(test.reason), std::string::npos)
            << result.error << "\nwanted: " << test.reason;
        EXPECT_EQ(result.error.rfind("error: level.tmx: ", 0), 0u) << result.error;
    }
}

TEST(TmxReader, ChecksTheCompressedDataItsDecoderAccepts) {
    // The zlib fixture with its Adler-32 changed: the deflate data still decodes, the checksum tells.
    std::string text = fileText(EDITOR_TEST_DATA "/tmx/forest-zlib.tmx");
    // end is where "</data>" starts. last is the final base64 character, found by skipping
    // trailing spaces and line feeds.
    const size_t end = text.find("</data>");
    const size_t last = text.find_last_not_of(" \n", end - 1);
    // The last base64 symbol before any padding carries checksum bits.
    size_t at = last;
    // Steps back over the '=' padding to the last data symbol.
    while (text[at] == '=') {
        --at;
    }
    // Swapping A and B changes only bits of the stream's final bytes, which hold the zlib Adler-32
    // checksum. The deflate data still decodes to the same cells, so only the checksum can refuse.
    text[at] = text[at] == 'A' ? 'B' : 'A';
    const ReadResult result = readText(text);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("zlib data"), std::string::npos) << result.error;
}

} // namespace

// Tiled's JSON form: the same layer from an array of gids or a base64 string, inside a group too, and the
// same refusals as TMX, plus broken JSON.
TEST(TmjReader, ReadsArraysBase64AndGroupsAndRefusesWithTheReason) {
    // Builds a 3 x 2 JSON map with one tileset at firstgid 1. extra is inserted after "height" and
    // supplies its own trailing comma.
    const auto map = [](const std::string& layers, const std::string& extra = "") {
        return "{ \"type\": \"map\", \"width\": 3, \"height\": 2," + extra +
               " \"tilesets\": [{\"firstgid\": 1, \"source\": \"t.tsj\"}], \"layers\": [" + layers + "] }";
    };
    const std::string arrayLayer =
        R"({"type": "tilelayer", "name": "ground", "width": 3, "height": 2, "data": [1, 2, 3, 0, 5, 256]})";
    const std::string base64Layer =
        R"({"type": "tilelayer", "name": "ground", "width": 3, "height": 2, "encoding": "base64",
            "data": "AQAAAAIAAAADAAAAAAAAAAUAAAAAAQAA"})";
    // Three forms must give the same layer: the array, the base64 string, and the array layer
    // inside a group placed after an object layer.
    for (
        const std::string& text :
        {map(arrayLayer), map(base64Layer),
         map(R"({"type": "objectgroup", "name": "things", "objects": []}, {"type": "group", "name": "g", "layers": [)" +
             arrayLayer + "]}")}) {
        TmxLayer layer;
        std::string error;
        ASSERT_TRUE(readTmjLayer(text.data(), text.size(), "level.tmj", "", layer, error)) << error;
        EXPECT_EQ(layer.name, "ground");
        EXPECT_EQ(layer.cells, (std::vector<uint8_t>{0, 1, 2, 0, 4, 255}));
    }
    // In these cases, a layer without width and height is checked against the map's 3 x 2, hence
    // "the layer 6". 2147483649 at index 5 is (2,1). A string, an object or an array used as a gid
    // is "not a number". Cutting the text at 40 characters ends the JSON early.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {map(arrayLayer, " \"infinite\": true,"), "an infinite map cannot be read"},
        {map(R"({"type": "tilelayer", "name": "a", "data": [1, 2, 3, 4, 5]})"),
         "the data holds 5 tiles, the layer 6"},
        {map(R"({"type": "tilelayer", "name": "a", "data": [1, 2, 3, 4, 5, 2147483649]})"),
         "the tile at (2,1) is flipped or rotated"},
        {map(R"({"type": "tilelayer", "name": "a", "data": [1, 2, 3, 4, 5, "6"]})"), "not a number"},
        {map(R"({"type": "tilelayer", "name": "a", "data": [1, 2, 3, {}, 5, 6]})"), "not a number"},
        {map(R"({"type": "tilelayer", "name": "a", "data": [[], 2, 3, 4, 5, 6, []]})"), "not a number"},
        {map(arrayLayer + "," + arrayLayer), "the map holds 2 tile layers"},
        {map(""), "the map holds no tile layer"},
        {R"({"type": "tileset"})", "its JSON has no \"type\": \"map\""},
        {map(arrayLayer).substr(0, 40), "the JSON ends early"},
        {"{\"type\": \"map\" \"width\": 3}", "a ',' or '}' is missing"},
        {map(arrayLayer) + "}", "the JSON goes on after the map"},
    };
    for (const auto& test : cases) {
        TmxLayer layer;
        std::string error;
        EXPECT_FALSE(readTmjLayer(test.text.data(), test.text.size(), "level.tmj", "", layer, error))
            << test.text;
        EXPECT_NE(error.find(test.reason), std::string::npos) << error << "\nwanted: " << test.reason;
        // JSON errors carry the "level.tmj" prefix the same way.
        EXPECT_EQ(error.rfind("error: level.tmj: ", 0), 0u) << error;
    }
}

// Flags from the first tileset's tiles and objects from the map's object layers, alike from TMX and TMJ:
// declared names first, others as met, a tile object from its bottom, a Tiled type or a later class.
TEST(TiledExtrasReader, ReadsFlagsAndObjectsFromTmxAndTmjAlike) {
    // The TMX gives the hero as a class and the bat as a type, while the TMJ does the opposite,
    // and both must read the same. The author property, tile 5 with no properties, tile 1's own
    // objectgroup and the second tileset's speed property are all expected to leave no trace.
    const std::string tmx = mapWith(csvLayer("ground", "1,1,1,1,1,1") +
                                        R"(<group name="g"><objectgroup id="2" name="things">
                 <properties><property name="types" value="key hero"/></properties>
                 <object id="1" class="hero" x="17.5" y="16" width="8" height="16"/>
                 <object id="2" type="bat" gid="3" x="0" y="16" width="8" height="16">
                  <properties><property name="n3" type="int" value="7"/><property name="n0" type="int" value="255"/></properties>
                 </object></objectgroup></group>)",
                                    R"(tilewidth="8" tileheight="16")",
                                    R"(<tileset firstgid="1" name="t" tilecount="256" columns="16">
             <properties><property name="flags" value="solid ladder"/><property name="author" value="me"/></properties>
             <tile id="1"><properties><property name="solid" type="bool" value="true"/>
               <property name="ladder" type="bool" value="false"/></properties>
               <objectgroup draworder="index"><object id="9" x="0" y="0"/></objectgroup></tile>
             <tile id="5"/>
             <tile id="200"><properties><property name="ladder" type="bool" value="true"/></properties></tile>
           </tileset>
           <tileset firstgid="300" name="other"><tile id="0"><properties>
             <property name="speed" type="int" value="3"/></properties></tile></tileset>)");
    const std::string tmj = R"({"type": "map", "width": 3, "height": 2, "tilewidth": 8, "tileheight": 16,
        "tilesets": [{"firstgid": 1, "name": "t",
            "properties": [{"name": "flags", "type": "string", "value": "solid ladder"}],
            "tiles": [{"id": 1, "properties": [{"name": "solid", "type": "bool", "value": true},
                                               {"name": "ladder", "type": "bool", "value": false}]},
                      {"id": 200, "properties": [{"name": "ladder", "type": "bool", "value": true}]}]}],
        "layers": [{"type": "tilelayer", "name": "ground", "width": 3, "height": 2, "data": [1, 1, 1, 1, 1, 1]},
            {"type": "group", "layers": [{"type": "objectgroup", "name": "things",
                "properties": [{"name": "types", "type": "string", "value": "key hero"}],
                "objects": [{"id": 1, "type": "hero", "x": 17.5, "y": 16, "width": 8, "height": 16},
                            {"id": 2, "class": "bat", "gid": 3, "x": 0, "y": 16, "width": 8, "height": 16,
                             "properties": [{"name": "n3", "type": "int", "value": 7},
                                            {"name": "n0", "type": "int", "value": 255}]}]}]}]})";
    TiledExtras wanted;
    wanted.hasFlags = true;
    // Flag names come from the tileset's "flags" property, in its order. Tile 1's solid gives bit
    // value 1 and tile 200's ladder gives 2, and a false flag sets nothing.
    wanted.flags.names = {"solid", "ladder"};
    wanted.flags.bits[1] = 1;
    wanted.flags.bits[200] = 2;
    wanted.hasObjects = true;
    // The declared types key and hero come first, then bat as it is met.
    wanted.objects.types = {"key", "hero", "bat"};
    // The hero at pixels (17.5,16) on 8 x 16 tiles falls in cell (2,1), with type 1. The bat is a
    // tile object whose y of 16 is its bottom edge, with height 16, so it falls in cell (0,0) with
    // type 2. Its n0 is 255 and n3 is 7, and the unset n1 and n2 are 0.
    wanted.objects.objects = {MapObject{2, 1, 1, {}}, MapObject{0, 0, 2, {255, 0, 0, 7}}};
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "tmj" : "tmx");
        const std::string& text = json ? tmj : tmx;
        TmxLayer layer;
        TiledExtras extras;
        std::string error;
        // The same call covers both forms by picking the function. Passing &extras asks for flags
        // and objects as well as the layer.
        ASSERT_TRUE((json ? readTmjLayer : readTmxLayer)(text.data(), text.size(), "level", "", layer, error,
                                                         &extras))
            << error;
        EXPECT_EQ(extras.hasFlags, wanted.hasFlags);
        EXPECT_EQ(extras.flags, wanted.flags);
        EXPECT_EQ(extras.hasObjects, wanted.hasObjects);
        EXPECT_EQ(extras.objects, wanted.objects);
    }
    // A map that says nothing of them leaves both files alone.
    const std::string plain = mapWith(csvLayer("ground", "1,1,1,1,1,1"));
    TmxLayer layer;
    TiledExtras extras;
    std::string error;
    // This map has no flags property, no tile properties and no object layer, so neither part is
    // set.
    ASSERT_TRUE(readTmxLayer(plain.data(), plain.size(), "level.tmx", "", layer, error, &extras)) << error;
    EXPECT_FALSE(extras.hasFlags || extras.hasObjects);
}

TEST(TiledExtrasReader, RefusesAPropertyOrObjectItCannotTakeNamingIt) {
    // withTile puts one tile or property block into the first tileset. withObject puts one object
    // into an object layer. Both use a 3 x 2 map of 8 x 8 tiles, which is 24 x 16 pixels.
    const auto withTile = [](const std::string& tile) {
        return mapWith(csvLayer("ground", "1,1,1,1,1,1"), R"(tilewidth="8" tileheight="8")",
                       "<tileset firstgid=\"1\" name=\"t\">" + tile + "</tileset>");
    };
    const auto withObject = [](const std::string& object) {
        return mapWith(csvLayer("ground", "1,1,1,1,1,1") + "<objectgroup>" + object + "</objectgroup>",
                       R"(tilewidth="8" tileheight="8")");
    };
    // In these cases, x 24 is just past the 24-pixel-wide map and y -0.5 is just above it. "i" is
    // a ninth flag, one more than the 8 a metatile holds. Tile id 256 is above 255.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {withTile(
             R"(<tile id="1"><properties><property name="speed" type="int" value="3"/></properties></tile>)"),
         "tile 1's property \"speed\" is of type int, not a bool flag"},
        {withTile(
             R"(<tile id="1"><properties><property name="solid" type="bool" value="yes"/></properties></tile>)"),
         "tile 1's property \"solid\" has the value \"yes\", not true or false"},
        {withTile(
             R"(<tile id="0"><properties><property name="2x" type="bool" value="true"/></properties></tile>)"),
         "tile 0's property \"2x\": \"2x\" is no flag name (letters, digits and '_', not starting with a "
         "digit)"},
        {withTile(R"(<properties><property name="flags" value="a b c d e f g h i"/></properties>)"),
         "the tileset's property \"flags\" (\"a b c d e f g h i\"): a ninth flag \"i\": a metatile has at "
         "most 8 "
         "flags"},
        {withTile(
             R"(<tile id="256"><properties><property name="a" type="bool" value="true"/></properties></tile>)"),
         "tile \"256\" has properties, but a flagged tile is 0 to 255"},
        {withObject(R"(<object id="4" x="0" y="0"/>)"),
         "object 4 has no type (its Type, or Class, is our object type)"},
        {withObject(R"(<object id="1" type="bad-type" x="0" y="0"/>)"),
         "object 1: \"bad-type\" is no type name (a letter or _, then letters, digits and _)"},
        {withObject(R"(<object id="1" type="hero" x="24" y="0"/>)"),
         "object 1 (hero) at (24,0) pixels lies outside the 3 x 2 map"},
        {withObject(R"(<object id="1" type="hero" x="0" y="-0.5"/>)"),
         "object 1 (hero) at (0,-0.5) pixels lies outside the 3 x 2 map"},
        {withObject(R"(<object id="1" type="hero" x="1O" y="0"/>)"),
         "object 1 (hero) has no usable position (x \"1O\", y \"0\")"},
        {withObject(R"(<object id="1" type="hero" x="0" y="0"><properties><property name="speed" value="1"/>)"
                    R"(</properties></object>)"),
         "object 1 (hero) has the property \"speed\": an object's properties are its numbers n0 to n3"},
        {withObject(R"(<object id="1" type="hero" x="0" y="0"><properties><property name="n2" type="int" )"
                    R"(value="256"/></properties></object>)"),
         "object 1 (hero)'s n2 is \"256\", not 0 to 255"},
    };
    for (const auto& test : cases) {
        TmxLayer layer;
        TiledExtras extras;
        std::string error;
        EXPECT_FALSE(readTmxLayer(test.text.data(), test.text.size(), "level.tmx", "", layer, error, &extras))
            << test.text;
        // Errors are compared whole: the prefix before, the reason, and "!" after.
        EXPECT_EQ(error, "error: level.tmx: " + test.error + "!");
    }
}
