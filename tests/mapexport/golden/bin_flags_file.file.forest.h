/* forest.bin, made by mapexport from forest.map with forest.til, 24 x 16 cells */
#ifndef FOREST_H
#define FOREST_H

#define forest_WIDTH 24 /* cells across the map */
#define forest_HEIGHT 16 /* cells down the map */
#define forest_BYTES 384 /* bytes of the map */
#define forest_FLAG_SOLID 1 /* flag 0: solid */
#define forest_FLAG_LADDER 2 /* flag 1: ladder */
#define forest_OBJECT_COUNT 5 /* objects on the map */
#define forest_OBJECT_BYTES 7 /* bytes a record: x, y, type, then four numbers */
#define forest_TYPE_HERO 0 /* object type hero */
#define forest_TYPE_BAT 1 /* object type bat */
#define forest_TYPE_KEY 2 /* object type key */
#define forest_TYPE_DOOR 3 /* object type door */

#endif
