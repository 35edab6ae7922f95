// The solid's files: Wavefront OBJ with its MTL material library, and binary glTF.
import { Mesh, type Material, type MeshStandardMaterial, type Object3D } from 'three';
import { GLTFExporter } from 'three/addons/exporters/GLTFExporter.js';
import { OBJExporter } from 'three/addons/exporters/OBJExporter.js';

/** A base name of ASCII letters, digits, `_`, `.` and `-`; every other run becomes one `_`. */
export function exportBaseName(name: string | null): string {
  return (name || 'model').replace(/[^A-Za-z0-9_.-]+/g, '_');
}

function meshesOf(object: Object3D): Mesh[] {
  const meshes: Mesh[] = [];
  object.traverse((o) => {
    if (o instanceof Mesh) meshes.push(o);
  });
  return meshes;
}

function materialsOf(mesh: Mesh): Material[] {
  return Array.isArray(mesh.material) ? mesh.material : [mesh.material];
}

/**
 * Gives every mesh and material a name, so that the files can refer to them: `part_` and the
 * mesh's place for a mesh, `mat_` and a counter for a material, never a name already taken.
 */
export function nameParts(object: Object3D): void {
  const meshes = meshesOf(object);
  const seen = new Set<Material>();
  const taken = new Set<string>();
  for (const mesh of meshes) for (const m of materialsOf(mesh)) if (m.name) taken.add(m.name);
  let j = 0;
  meshes.forEach((mesh, i) => {
    if (!mesh.name) mesh.name = `part_${i}`;
    for (const m of materialsOf(mesh)) {
      if (seen.has(m)) continue;
      seen.add(m);
      if (m.name) continue;
      let name = `mat_${j++}`;
      while (taken.has(name)) name += `_${j++}`;
      m.name = name;
      taken.add(name);
    }
  });
}

const four = (v: number) => v.toFixed(4);

/** The material library, one entry per distinct material, in the order the meshes use them. */
export function mtlText(object: Object3D): string {
  const lines = ['# Exported by three-d-stage'];
  const seen = new Set<Material>();
  for (const mesh of meshesOf(object)) {
    for (const m of materialsOf(mesh)) {
      if (seen.has(m)) continue;
      seen.add(m);
      const s = m as Partial<MeshStandardMaterial>;
      const kd = s.color ? [s.color.r, s.color.g, s.color.b] : [0.8, 0.8, 0.8];
      const roughness = typeof s.roughness === 'number' ? s.roughness : 0.5;
      lines.push(
        `newmtl ${m.name}`,
        `Kd ${kd.map(four).join(' ')}`,
        'Ks 0.2000 0.2000 0.2000',
        `Ns ${Math.round((1 - roughness) * 200)}`,
        `d ${four(typeof m.opacity === 'number' ? m.opacity : 1)}`,
        '',
      );
    }
  }
  return lines.map((l) => `${l}\n`).join('');
}

export function objFiles(object: Object3D, base: string): { obj: string; mtl: string } {
  nameParts(object);
  // The OBJ writer places vertices by each mesh's world matrix, which the scene would otherwise
  // keep up to date; the object need not be in a scene at all.
  object.updateMatrixWorld(true);
  const obj = `mtllib ${base}.mtl\n${new OBJExporter().parse(object)}`;
  return { obj, mtl: mtlText(object) };
}

export async function glbFile(object: Object3D): Promise<ArrayBuffer> {
  nameParts(object);
  const result = await new GLTFExporter().parseAsync(object, { binary: true });
  if (!(result instanceof ArrayBuffer)) throw new Error('the glTF writer gave no binary file');
  return result;
}

/** Starts a browser download of bytes; inside the host, the host saves it into Downloads. */
export function downloadBytes(name: string, data: BlobPart, type: string, doc: Document = document): void {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const a = doc.createElement('a');
  a.href = url;
  a.download = name;
  doc.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 4000);
}
