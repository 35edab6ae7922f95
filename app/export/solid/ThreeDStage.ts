// `three-d-stage`: a page element that owns a lit 3D scene with an orbiting camera, shows one
// object at a time and exports it as OBJ + MTL or GLB. It keeps its scene while it is taken out
// of the page, and only stops drawing.
//
// A frame is drawn only when something has changed (the view moved, the size, the object), since
// with software GL one frame of a long text costs a large part of a second. The object is drawn
// as one instanced mesh per distinct geometry, so a text of thousands of solids costs a few
// dozen draw calls; the object itself, mesh by mesh, is what the files are written from.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { drawnGeometry } from './drawnGeometry.ts';
import { downloadBytes, exportBaseName, glbFile, objFiles } from './exporters.ts';
import type { ViewDirection } from './presets.ts';

export type ThreeLibrary = typeof THREE;

const STYLE = `
:host { display: block; position: relative; overflow: hidden; background: var(--stage-bg, #f0eee6); }
canvas { display: block; width: 100%; height: 100%; touch-action: none; }
.note { position: absolute; left: 12px; bottom: 12px; max-width: 60%; margin: 0; font: 12px/1.35 'IBM Plex Mono', monospace; color: rgb(244 241 235 / .62); pointer-events: none; }
.bar { position: absolute; right: 10px; bottom: 10px; display: flex; gap: 8px; }
.bar button { min-height: 44px; padding: 0 14px; border: 1px solid rgb(244 241 235 / .24); border-radius: 10px; background: rgb(23 19 14 / .72); color: #f4f1eb; font: 500 11.5px 'IBM Plex Mono', monospace; cursor: pointer; }
.bar button:disabled { opacity: .5; cursor: default; }
.error { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center; margin: 0; padding: 24px; text-align: center; white-space: pre-wrap; font: 13px/1.5 'IBM Plex Mono', monospace; color: #8a2f20; background: #f0eee6; }
@media (max-width: 520px) { .note { bottom: 64px; max-width: calc(100% - 24px); } }
`;

const DAMPING = 0.08;
const FRAME_60 = 1000 / 60;
const FRAME_DIRECTION = new THREE.Vector3(1, 0.55, 1.25).normalize();
const HALF_FOV = THREE.MathUtils.degToRad(22.5);

export class ThreeDStage extends HTMLElement {
  /** Completes with the library once the scene runs; fails when WebGL cannot be had. */
  readonly ready: Promise<ThreeLibrary>;
  private settle!: { resolve: (lib: ThreeLibrary) => void; reject: (e: unknown) => void };
  private renderer: THREE.WebGLRenderer | null = null;
  private scene = new THREE.Scene();
  private camera = new THREE.PerspectiveCamera(45, 1, 0.01, 500);
  private controls: OrbitControls | null = null;
  private key = new THREE.DirectionalLight(0xffffff, 2.2);
  private ground = new THREE.Mesh(
    new THREE.PlaneGeometry(200, 200),
    new THREE.ShadowMaterial({ opacity: 0.18 }),
  );
  private object: THREE.Object3D | null = null;
  /** What the scene draws for the object. */
  private shown: THREE.Group | null = null;
  private resize: ResizeObserver | null = null;
  private buttons: HTMLButtonElement[] = [];
  private frame = 0;
  private disposed = false;
  /** Where the camera and its target stood when the last frame was drawn. */
  private drawnFrom = { camera: new THREE.Vector3(), target: new THREE.Vector3() };

  constructor() {
    super();
    this.ready = new Promise((resolve, reject) => {
      this.settle = { resolve, reject };
    });
    // A failed start is shown on the stage itself; nobody need be waiting for it.
    this.ready.catch(() => undefined);
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${STYLE}</style>
      <p class="note">Drag to orbit · scroll to zoom · right-drag to pan</p>
      <div class="bar"><button type="button" disabled>Download OBJ + MTL</button><button type="button" disabled>Download GLB</button></div>`;
    this.buttons = [...root.querySelectorAll('button')];
    this.buttons[0].addEventListener('click', () => this.exportObj());
    this.buttons[1].addEventListener('click', () => void this.exportGlb());
  }

  connectedCallback(): void {
    if (this.disposed) return;
    const background = this.getAttribute('background');
    if (background) this.style.background = background;
    if (!this.renderer) {
      try {
        this.build();
      } catch (error) {
        this.fail(error);
        return;
      }
      this.settle.resolve(THREE);
    }
    const renderer = this.renderer;
    if (!renderer) return;
    this.resize = new ResizeObserver(() => this.fit());
    this.resize.observe(this);
    this.fit();
  }

  disconnectedCallback(): void {
    this.stopFrame();
    this.resize?.disconnect();
    this.resize = null;
  }

  /** Asks for one frame; any number of asks before it is drawn give that one frame. */
  requestFrame(): void {
    if (this.frame || !this.renderer || !this.isConnected) return;
    this.frame = requestAnimationFrame(this.draw);
  }

  private draw = (): void => {
    this.frame = 0;
    if (!this.renderer) return;
    // While the view still glides after a drag, or turns by itself, the controls report a
    // change here, which asks for the next frame.
    this.controls?.update();
    this.renderer.render(this.scene, this.camera);
    this.drawnFrom.camera.copy(this.camera.position);
    if (this.controls) this.drawnFrom.target.copy(this.controls.target);
  };

  /**
   * A change of the view asks for a frame unless it moved the picture by less than about a
   * tenth of a pixel: the end of a glide, which would otherwise be drawn for many frames.
   */
  private viewChanged(): void {
    const target = this.controls?.target;
    if (target) {
      const distance = this.camera.position.distanceTo(target) || 1;
      const moved =
        this.camera.position.distanceTo(this.drawnFrom.camera) + target.distanceTo(this.drawnFrom.target);
      if (moved / distance < 1e-4) return;
    }
    this.requestFrame();
  }

  private stopFrame(): void {
    if (this.frame) cancelAnimationFrame(this.frame);
    this.frame = 0;
  }

  /**
   * Lets go of everything the stage holds on the graphics card: the drawing context, shadow
   * map, programs and the instanced copies. The object's own geometries and materials belong to
   * whoever made them. The stage draws nothing afterwards.
   */
  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.disconnectedCallback();
    this.clearShown();
    this.object = null;
    this.buttons.forEach((b) => (b.disabled = true));
    this.ground.geometry.dispose();
    (this.ground.material as THREE.Material).dispose();
    this.controls?.dispose();
    this.controls = null;
    const renderer = this.renderer;
    this.renderer = null;
    if (renderer) {
      renderer.dispose();
      renderer.forceContextLoss();
      renderer.domElement.remove();
    }
  }

  /** Shows the object in place of the last one and frames the camera on it. */
  setObject(object: THREE.Object3D): void {
    if (this.disposed) return;
    this.clearShown();
    object.traverse((o) => {
      if (o instanceof THREE.Mesh) {
        o.castShadow = true;
        o.receiveShadow = true;
      }
    });
    object.updateMatrixWorld(true);
    const box = new THREE.Box3().setFromObject(object);
    if (!box.isEmpty()) {
      this.ground.position.y = box.min.y;
      const sphere = box.getBoundingSphere(new THREE.Sphere());
      const distance = (sphere.radius / Math.tan(HALF_FOV)) * 1.35;
      this.camera.position.copy(sphere.center).addScaledVector(FRAME_DIRECTION, distance);
      this.camera.near = Math.max(distance / 100, 0.01);
      this.camera.far = distance * 100;
      this.camera.updateProjectionMatrix();
      this.controls?.target.copy(sphere.center);
      this.camera.lookAt(sphere.center);
      const shadow = this.key.shadow.camera;
      const reach = sphere.radius * 3;
      shadow.left = -reach;
      shadow.right = reach;
      shadow.top = reach;
      shadow.bottom = -reach;
      shadow.updateProjectionMatrix();
    }
    this.shown = instancedCopy(object);
    this.scene.add(this.shown);
    this.object = object;
    this.buttons.forEach((b) => (b.disabled = false));
    // The lights and the ground stay put, so the shadows change only with the object.
    if (this.renderer) this.renderer.shadowMap.needsUpdate = true;
    this.requestFrame();
  }

  private clearShown(): void {
    if (!this.shown) return;
    this.scene.remove(this.shown);
    this.shown.traverse((o) => {
      if (o instanceof THREE.InstancedMesh) o.dispose();
    });
    this.shown = null;
  }

  /** Looks along a direction from the orbit target, keeping the camera's distance. */
  setView(dir: ViewDirection): void {
    const target = this.controls?.target ?? new THREE.Vector3();
    const d = this.camera.position.distanceTo(target) || 1;
    const unit = new THREE.Vector3(...dir).normalize();
    this.camera.position.copy(target).addScaledVector(unit, d);
    this.camera.up.set(0, 1, 0);
    this.camera.lookAt(target);
    this.controls?.update();
    this.requestFrame();
  }

  setSpin(on: boolean): void {
    if (this.controls) this.controls.autoRotate = on;
    this.requestFrame();
  }

  private build(): void {
    const renderer = new THREE.WebGLRenderer({
      antialias: true,
      alpha: true,
      preserveDrawingBuffer: true,
    });
    renderer.setClearColor(0x000000, 0);
    renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, 2));
    renderer.shadowMap.enabled = true;
    // The library's percentage-closer shadows, which are its soft ones.
    renderer.shadowMap.type = THREE.PCFShadowMap;
    renderer.shadowMap.autoUpdate = false;
    this.shadowRoot!.prepend(renderer.domElement);

    this.camera.position.set(3, 2.2, 4);
    const controls = new OrbitControls(this.camera, renderer.domElement);
    controls.enableDamping = true;
    controls.dampingFactor = DAMPING;
    // The controls damp by the update, not by the clock: where a frame takes a third of a
    // second, the hundred updates of a glide after a drag would go on for half a minute, drawing
    // all the while. Each update damps by the time since the last one instead, as 0.08 an update
    // does at 60 frames a second.
    const update = controls.update.bind(controls);
    let last = 0;
    controls.update = (deltaTime?: number | null) => {
      const t = performance.now();
      const dt = last ? Math.min(t - last, 250) : FRAME_60;
      last = t;
      controls.dampingFactor = 1 - Math.pow(1 - DAMPING, dt / FRAME_60);
      try {
        return update(deltaTime);
      } finally {
        controls.dampingFactor = DAMPING;
      }
    };
    controls.addEventListener('change', () => this.viewChanged());
    if (this.hasAttribute('autorotate')) {
      controls.autoRotate = true;
      controls.autoRotateSpeed = 1.2;
      // Until the user first takes hold of the view.
      const stop = () => {
        controls.autoRotate = false;
        controls.removeEventListener('start', stop);
      };
      controls.addEventListener('start', stop);
    }

    this.scene.add(new THREE.HemisphereLight(0xffffff, 0xd8d2c4, 1.0));
    this.key.position.set(4, 7, 5);
    this.key.castShadow = true;
    this.key.shadow.mapSize.set(2048, 2048);
    this.key.shadow.bias = -0.0002;
    this.scene.add(this.key);
    const fill = new THREE.DirectionalLight(0xfff4e6, 0.5);
    fill.position.set(-5, 3, -4);
    this.scene.add(fill);
    this.ground.rotation.x = -Math.PI / 2;
    this.ground.receiveShadow = true;
    this.scene.add(this.ground);

    this.renderer = renderer;
    this.controls = controls;
  }

  private fit(): void {
    if (!this.renderer) return;
    const w = Math.max(1, this.clientWidth);
    const h = Math.max(1, this.clientHeight);
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    // A new size clears the drawing.
    this.requestFrame();
  }

  private fail(error: unknown): void {
    const message = error instanceof Error ? error.message : String(error);
    const text = document.createElement('p');
    text.className = 'error';
    text.textContent =
      'The 3D library failed to load.\n' +
      'Its modules are bundled with the page and need a WebGL-capable web view.\n\n' +
      message;
    this.shadowRoot!.append(text);
    this.settle.reject(error);
  }

  private baseName(): string {
    return exportBaseName(this.getAttribute('name'));
  }

  private exportObj(): void {
    if (!this.object) return;
    const base = this.baseName();
    const { obj, mtl } = objFiles(this.object, base);
    downloadBytes(`${base}.obj`, obj, 'text/plain');
    downloadBytes(`${base}.mtl`, mtl, 'text/plain');
  }

  private async exportGlb(): Promise<void> {
    if (!this.object) return;
    const base = this.baseName();
    downloadBytes(`${base}.glb`, await glbFile(this.object), 'model/gltf-binary');
  }
}

/**
 * The object as the scene draws it: its meshes gathered by geometry and material into instanced
 * meshes, each copy placed where its mesh stands. Geometries and materials are shared, not copied;
 * a geometry that has a lighter one to draw in its place is drawn by that.
 */
function instancedCopy(object: THREE.Object3D): THREE.Group {
  const copies = new Map<THREE.BufferGeometry, Map<THREE.Material | THREE.Material[], THREE.Matrix4[]>>();
  object.traverse((o) => {
    if (!(o instanceof THREE.Mesh) || o instanceof THREE.InstancedMesh) return;
    const byMaterial = copies.get(o.geometry) ?? new Map<THREE.Material | THREE.Material[], THREE.Matrix4[]>();
    copies.set(o.geometry, byMaterial);
    const places = byMaterial.get(o.material) ?? [];
    byMaterial.set(o.material, places);
    places.push(o.matrixWorld.clone());
  });
  const group = new THREE.Group();
  for (const [geometry, byMaterial] of copies) {
    for (const [material, places] of byMaterial) {
      const mesh = new THREE.InstancedMesh(drawnGeometry.get(geometry) ?? geometry, material, places.length);
      places.forEach((m, i) => mesh.setMatrixAt(i, m));
      mesh.instanceMatrix.needsUpdate = true;
      mesh.computeBoundingSphere();
      mesh.castShadow = true;
      mesh.receiveShadow = true;
      group.add(mesh);
    }
  }
  return group;
}

export function defineThreeDStage(): void {
  if (!customElements.get('three-d-stage')) customElements.define('three-d-stage', ThreeDStage);
}
