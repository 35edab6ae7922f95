// Runs `fontgen --strokes` and checks the file as a consumer (the recogniser's tests and
// benchmarks) reads it: valid JSON, every candidate and syllable present, finite points.
// Usage: node check_strokes.mjs FONTGEN OUT.json
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";

const [fontgen, out] = process.argv.slice(2);
execFileSync(fontgen, ["--strokes", out], { stdio: "inherit" });
const data = JSON.parse(readFileSync(out, "utf8"));

assert.equal(data.unitsPerEm, 2048);
assert.equal(data.yUp, true);
assert.equal(data.candidates.length, 187);
assert.equal(data.syllables.length, 457 + 435);

const checkStrokes = (what, entry) => {
  assert.ok(Number.isInteger(entry.advance) && entry.advance > 0, `${what}: advance`);
  assert.ok(entry.strokes.length > 0, `${what}: no strokes`);
  for (const stroke of entry.strokes) {
    assert.ok(stroke.length > 0, `${what}: empty stroke`);
    for (const p of stroke) {
      assert.equal(p.length, 2, `${what}: point`);
      assert.ok(p.every(Number.isFinite), `${what}: point ${p}`);
      // Within the em box the font draws in (with the descender below the baseline).
      assert.ok(p[1] >= -483 && p[1] <= 1565, `${what}: y ${p[1]}`);
    }
  }
};
const latin = new Set();
for (const c of data.candidates) {
  assert.ok(!latin.has(c.latin), `candidate ${c.latin} twice`);
  latin.add(c.latin);
  assert.ok(c.codePoints.every((cp) => cp >= 0xe000 && cp <= 0xe7b2), c.latin);
  checkStrokes(c.latin, c);
}
const cps = data.syllables.map((s) => s.codePoint);
assert.deepEqual(cps, [...cps].sort((a, b) => a - b), "syllables in code point order");
assert.equal(new Set(cps).size, cps.length);
for (const s of data.syllables) {
  assert.equal(s.coda, s.codePoint >= 0xe600, s.spelling);
  checkStrokes(s.spelling, s);
}
console.log(`strokes: ${data.candidates.length} candidates, ${data.syllables.length} syllables`);
