// Writes the fixture's stand-in for fonts/MandombeSingle.ttf: a TrueType offset table with no
// tables. It is never drawn with; it only has to be served as a font and start like one.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";

const [out] = process.argv.slice(2);
mkdirSync(dirname(out), { recursive: true });
// sfntVersion 0x00010000, numTables 0, searchRange 0, entrySelector 0, rangeShift 0
writeFileSync(out, Buffer.from([0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]));
