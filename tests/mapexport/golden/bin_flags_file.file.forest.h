/* forest.bin, made by mapexport from forest.map with forest.til, 24 x 16 cells */
#ifndef FOREST_H
#define FOREST_H

#define forest_WIDTH 24 /* cells across the map */
#define forest_HEIGHT 16 /* cells down the map */
#define forest_BYTES 384 /* bytes of the map */
#define forest_FLAG_SOLID 1 /* flag 0: solid */
#define forest_FLAG_LADDER 2 /* flag 1: ladder */

#endif
