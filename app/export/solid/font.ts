// The glyph outlines for the solids, read from the page's own copy of the Mandombe font and
// turned into the outline commands of the 3D library's font object.
import { Font } from 'three/addons/loaders/FontLoader.js';
import opentype, { type PathCommand } from 'opentype.js';

export const SOLID_FONT_URL = './fonts/MandombeSingle.ttf';
/** Outline units per em of the font object: one em is then one unit of the scene. */
const RESOLUTION = 1000;

interface OutlineGlyph {
  ha: number;
  x_min: number;
  x_max: number;
  /** Outline commands: `m x y`, `l x y`, `q x y x1 y1`, `b x y x1 y1 x2 y2`, each by letter. */
  o: string;
}

function outline(commands: readonly PathCommand[], scale: number): string {
  const at = (x: number | undefined, y: number | undefined) =>
    x === undefined || y === undefined ? '' : ` ${Math.round(x * scale)} ${Math.round(y * scale)}`;
  return commands
    .filter((c) => c.type !== 'Z')
    .map((c) => {
      const letter = c.type === 'C' ? 'b' : c.type.toLowerCase();
      return `${letter}${at(c.x, c.y)}${at(c.x1, c.y1)}${at(c.x2, c.y2)} `;
    })
    .join('');
}

/** Outlines from the bytes of a TrueType font; fails when the font holds none. */
export function parseSolidFont(bytes: ArrayBuffer): Font {
  const ttf = opentype.parse(bytes);
  const scale = RESOLUTION / (ttf.unitsPerEm || RESOLUTION);
  const glyphs: Record<string, OutlineGlyph> = {};
  for (const [unicode, index] of Object.entries(ttf.encoding.cmap.glyphIndexMap)) {
    const g = ttf.glyphs.get(index);
    glyphs[String.fromCodePoint(Number(unicode))] = {
      ha: Math.round((g.advanceWidth ?? 0) * scale),
      x_min: Math.round((g.xMin ?? 0) * scale),
      x_max: Math.round((g.xMax ?? 0) * scale),
      o: outline(g.path.commands, scale),
    };
  }
  if (Object.keys(glyphs).length === 0) throw new Error('font carries no outlines');
  return new Font({
    glyphs,
    familyName: 'MandombeSingle',
    ascender: Math.round(ttf.ascender * scale),
    descender: Math.round(ttf.descender * scale),
    underlinePosition: ttf.tables.post?.underlinePosition ?? 0,
    underlineThickness: ttf.tables.post?.underlineThickness ?? 0,
    boundingBox: { xMin: 0, xMax: 0, yMin: 0, yMax: 0 },
    resolution: RESOLUTION,
    original_font_information: {},
  });
}

export async function loadSolidFont(url: string = SOLID_FONT_URL): Promise<Font> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`the font could not be fetched (${response.status})`);
  return parseSolidFont(await response.arrayBuffer());
}
