// A lighter geometry the stage may draw in place of a solid's own, which the files are written
// from. Kept beside the geometry rather than in its user data, which the glTF writer would copy
// into the file.
import type { BufferGeometry } from 'three';

export const drawnGeometry = new WeakMap<BufferGeometry, BufferGeometry>();
