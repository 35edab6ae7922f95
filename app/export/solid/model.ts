// The solid model: one extruded solid per glyph of the document, seven to a row, all in one
// physically based material, centred on the vertical axis and standing on the plane y = 0.
import { BoxGeometry, Box3, BufferGeometry, Group, Mesh, MeshStandardMaterial, Vector3 } from 'three';
import type { Font } from 'three/addons/loaders/FontLoader.js';
import { TextGeometry } from 'three/addons/geometries/TextGeometry.js';
import { drawnGeometry } from './drawnGeometry.ts';
import type { Finish } from './presets.ts';

export const ROW_LENGTH = 7;
export const ROW_STEP = 1.6;
/** The advance of anything that gets no solid: a space, a letter left as typed. */
export const GAP = 0.42;

const FULL_STOP = 0x2e;

/**
 * From this many solids on, the stage draws each glyph without its bevel, in a third of the
 * triangles: the camera then stands so far off that a bevel is a fraction of a pixel, while a
 * frame with software GL costs by the triangle. The files keep the bevel.
 */
export const DRAWN_PLAIN_FROM = 200;

/**
 * The mark, the syllables and their nasal-coda forms, the numerals and punctuation, and the
 * full stop. The full stop stays the plain character in the glyph string, and the font draws it
 * as the script's round dot, so it is as much a solid of the text as the comma is.
 */
function isSolidCodePoint(cp: number): boolean {
  return cp === FULL_STOP || (cp >= 0xe030 && cp <= 0xe03e) || (cp >= 0xe3ff && cp <= 0xe7b2);
}

interface FontData {
  resolution?: number;
  glyphs: Record<string, { ha: number } | undefined>;
}

export function solidName(position: number): string {
  return `zita_${String(position).padStart(2, '0')}`;
}

/** A model being built a slice at a time, so that the page keeps answering meanwhile. */
export interface SolidBuild {
  /** The places the status counts: every character of the glyph string but white space. */
  readonly total: number;
  /** How many of those places have been laid out so far. */
  readonly done: number;
  /**
   * How many solids the model holds so far: the count the status shows once it is complete, so
   * that every solid it names is in both files (a letter without a zita is a place, not a solid).
   */
  readonly solids: number;
  /** The model; complete (centred, and never empty) once `step` has answered true. */
  readonly group: Group;
  /** Lays out characters until the clock passes `until`; answers whether the model is complete. */
  step(until: number): boolean;
}

const now = () => globalThis.performance?.now() ?? Date.now();

/**
 * Starts the model for a glyph string. A glyph that occurs many times is extruded once: its
 * meshes share the one geometry.
 */
export function startSolidModel(font: Font, glyphs: string, depth: number, finish: Finish): SolidBuild {
  const data = font.data as unknown as FontData;
  const material = new MeshStandardMaterial({
    color: finish.color,
    roughness: finish.roughness,
    metalness: finish.metalness,
  });
  material.name = `mandombe_${finish.key}`;
  const group = new Group();
  group.name = 'tulondo_text';

  const chars = [...glyphs];
  const total = chars.filter((ch) => !/\s/u.test(ch)).length;
  const plain = total >= DRAWN_PLAIN_FROM;
  const unit = 1 / (data.resolution || 1000);
  const shapes = new Map<string, BufferGeometry>();
  let pen = 0;
  let row = 0;
  let count = 0;
  let done = 0;
  let solids = 0;
  let complete = false;

  const place = (ch: string) => {
    if (count > 0 && count % ROW_LENGTH === 0) {
      row++;
      pen = 0;
    }
    count++;
    if (!/\s/u.test(ch)) done++;
    const glyph = data.glyphs[ch];
    if (!glyph || !isSolidCodePoint(ch.codePointAt(0)!)) {
      pen += GAP;
      return;
    }
    let geometry = shapes.get(ch);
    if (!geometry) {
      geometry = new TextGeometry(ch, {
        font,
        size: 1,
        depth,
        curveSegments: 5,
        bevelEnabled: true,
        bevelThickness: 0.02,
        bevelSize: 0.014,
        bevelOffset: 0,
        bevelSegments: 2,
      });
      // What the stage draws in the geometry's place.
      if (plain) drawnGeometry.set(geometry, new TextGeometry(ch, { font, size: 1, depth, curveSegments: 2, bevelEnabled: false }));
      shapes.set(ch, geometry);
    }
    const mesh = new Mesh(geometry, material);
    mesh.name = solidName(count);
    mesh.position.set(pen, -ROW_STEP * row, 0);
    group.add(mesh);
    solids++;
    pen += glyph.ha * unit;
  };

  const finishModel = () => {
    if (group.children.length === 0) {
      // An empty document still gives the stage and the exports an object.
      group.add(new Mesh(new BoxGeometry(0.001, 0.001, 0.001), material));
    }
    const box = new Box3().setFromObject(group);
    const centre = box.getCenter(new Vector3());
    group.position.set(-centre.x, -box.min.y, -centre.z);
    complete = true;
  };

  return {
    total,
    get done() {
      return done;
    },
    get solids() {
      return solids;
    },
    group,
    step(until: number): boolean {
      if (complete) return true;
      // At least one character a slice, however short the slice: every slice moves on.
      while (count < chars.length) {
        place(chars[count]);
        if (now() >= until) break;
      }
      if (count < chars.length) return false;
      finishModel();
      return true;
    },
  };
}

/** The whole model at once. */
export function buildSolidModel(font: Font, glyphs: string, depth: number, finish: Finish): Group {
  const build = startSolidModel(font, glyphs, depth, finish);
  build.step(Infinity);
  return build.group;
}

/** Frees what a model holds on the graphics card: each shared geometry once, and its material. */
export function disposeSolidModel(group: Group): void {
  const geometries = new Set<BufferGeometry>();
  const materials = new Set<MeshStandardMaterial>();
  group.traverse((o) => {
    if (o instanceof Mesh) {
      geometries.add(o.geometry);
      materials.add(o.material as MeshStandardMaterial);
    }
  });
  geometries.forEach((g) => {
    drawnGeometry.get(g)?.dispose();
    g.dispose();
  });
  materials.forEach((m) => m.dispose());
}
