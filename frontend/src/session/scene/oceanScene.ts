// The moving picture behind the sign-in form: a night sky with a low sun, a globe rising
// out of the sea, and the sea with the sun's glitter on it. This module carries three.js
// and is loaded only when the sign-in screen asks for it.
import {
  Group,
  Mesh,
  OrthographicCamera,
  PlaneGeometry,
  Scene,
  ShaderMaterial,
  SphereGeometry,
  Vector2,
  Vector3,
  WebGLRenderer,
} from 'three';

import { pixelRatioCap, type SceneLayout } from './layout';
import { startSceneLoop } from './sceneLoop';
import { FULL_SCREEN_VERTEX, GLOBE_FRAGMENT, GLOBE_VERTEX, SEA_FRAGMENT, SKY_FRAGMENT } from './shaders';
import { hardwareContext } from './webglSupport';

// Why the still picture stays: `unsupported` is expected on many machines and said
// nowhere; the others are worth a line in the console.
export type FallbackReason = 'unsupported' | 'shader' | 'context-lost' | 'slow';

type DisposeScene = () => void;

const CONTEXT_LOST_LIMIT_MS = 4000;
const EARTH_TILT = 0.41;
const GLOBE_TURN_PER_SECOND = 0.04;

function reducedMotionQuery(): MediaQueryList | null {
  return typeof window.matchMedia === 'function'
    ? window.matchMedia('(prefers-reduced-motion: reduce)')
    : null;
}

export function createOceanScene(
  canvas: HTMLCanvasElement,
  signal: AbortSignal,
  // Read again on every resize; the caller measures once per resize, before this scene's
  // listener runs, so this only hands over that measurement.
  layout: () => SceneLayout,
  onReady: () => void,
  onFallback: (reason: FallbackReason) => void = () => {},
): DisposeScene {
  if (signal.aborted) return () => {};
  const gl = hardwareContext(canvas);
  if (!gl) {
    onFallback('unsupported');
    return () => {};
  }

  const renderer = new WebGLRenderer({ canvas, context: gl, antialias: true });
  renderer.setClearColor(0x050d18, 1);
  let shaderFailed = false;
  renderer.debug.onShaderError = () => {
    shaderFailed = true;
  };

  const shared = {
    uSize: { value: new Vector2() },
    uRatio: { value: 1 },
    uTime: { value: 0 },
    uSun: { value: new Vector2() },
    uHorizon: { value: 0 },
    uGlobe: { value: new Vector3() },
  };
  const quad = new PlaneGeometry(2, 2);
  const sky = new ShaderMaterial({
    uniforms: shared,
    vertexShader: FULL_SCREEN_VERTEX,
    fragmentShader: SKY_FRAGMENT,
    depthTest: false,
    depthWrite: false,
  });
  const sea = new ShaderMaterial({
    uniforms: shared,
    vertexShader: FULL_SCREEN_VERTEX,
    fragmentShader: SEA_FRAGMENT,
    depthTest: false,
    depthWrite: false,
    transparent: true,
  });
  const sphere = new SphereGeometry(1, 96, 64);
  const globeLight = { value: new Vector3(1, 0, 0) };
  const globeMaterial = new ShaderMaterial({
    uniforms: { uLight: globeLight },
    vertexShader: GLOBE_VERTEX,
    fragmentShader: GLOBE_FRAGMENT,
  });

  const scene = new Scene();
  const skyMesh = new Mesh(quad, sky);
  const seaMesh = new Mesh(quad, sea);
  const globe = new Mesh(sphere, globeMaterial);
  const tilt = new Group();
  tilt.rotation.z = EARTH_TILT;
  tilt.add(globe);
  skyMesh.renderOrder = 0;
  globe.renderOrder = 1;
  seaMesh.renderOrder = 2;
  skyMesh.frustumCulled = false;
  seaMesh.frustumCulled = false;
  scene.add(skyMesh, tilt, seaMesh);
  // CSS pixels, y up: the page's (x, y) sits at (x, -y).
  const camera = new OrthographicCamera(0, 1, 0, -1, -4000, 4000);

  let baseRatio = 1;
  let scale = 1;
  let width = 0;
  let height = 0;

  const applySize = () => {
    renderer.setPixelRatio(baseRatio * scale);
    renderer.setSize(width, height, false);
    shared.uRatio.value = renderer.domElement.width / Math.max(1, width);
  };

  const place = () => {
    const at = layout();
    width = Math.max(1, at.width);
    height = Math.max(1, at.height);
    baseRatio = pixelRatioCap(window.devicePixelRatio, width, height);
    applySize();
    camera.right = width;
    camera.bottom = -height;
    camera.updateProjectionMatrix();
    shared.uSize.value.set(width, height);
    shared.uSun.value.set(at.sun.x, at.sun.y);
    shared.uHorizon.value = at.vision.y;
    shared.uGlobe.value.set(at.globe.x, at.globe.y, at.globe.radius);
    tilt.position.set(at.globe.x, -at.globe.y, 0);
    globe.scale.setScalar(at.globe.radius);
    // The sun stands a little in front of the globe, so its lit side faces the viewer.
    const toSun = new Vector3(at.sun.x - at.globe.x, at.globe.y - at.sun.y, 0);
    toSun.z = toSun.length() * 0.6;
    globeLight.value.copy(toSun.normalize());
  };

  let ready = false;
  let ended = false;
  let lostTimer: number | null = null;

  const render = (seconds: number) => {
    shared.uTime.value = seconds;
    globe.rotation.y = seconds * GLOBE_TURN_PER_SECOND;
    renderer.render(scene, camera);
    if (shaderFailed) {
      fallBack('shader');
      return;
    }
    if (!ready) {
      ready = true;
      onReady();
    }
  };

  place();
  const motion = reducedMotionQuery();
  const loop = startSceneLoop({
    render,
    reducedMotion: motion?.matches ?? false,
    setScale(next) {
      scale = next;
      applySize();
    },
    onSlow(median) {
      fallBack('slow', `median frame ${Math.round(median)} ms`);
    },
  });

  const onResize = () => {
    place();
    loop.redraw();
  };
  const onMotion = (event: MediaQueryListEvent) => loop.setReducedMotion(event.matches);
  const onLost = (event: Event) => {
    // Asking to keep the context lets the browser give it back; if it does not within
    // 4 s, the still picture takes over.
    event.preventDefault();
    loop.pause();
    lostTimer ??= window.setTimeout(() => fallBack('context-lost'), CONTEXT_LOST_LIMIT_MS);
  };
  const onRestored = () => {
    if (lostTimer !== null) window.clearTimeout(lostTimer);
    lostTimer = null;
    loop.resume();
  };
  window.addEventListener('resize', onResize);
  motion?.addEventListener('change', onMotion);
  canvas.addEventListener('webglcontextlost', onLost);
  canvas.addEventListener('webglcontextrestored', onRestored);

  function dispose() {
    if (ended) return;
    ended = true;
    loop.stop();
    if (lostTimer !== null) window.clearTimeout(lostTimer);
    window.removeEventListener('resize', onResize);
    motion?.removeEventListener('change', onMotion);
    canvas.removeEventListener('webglcontextlost', onLost);
    canvas.removeEventListener('webglcontextrestored', onRestored);
    signal.removeEventListener('abort', dispose);
    quad.dispose();
    sphere.dispose();
    sky.dispose();
    sea.dispose();
    globeMaterial.dispose();
    renderer.dispose();
    renderer.forceContextLoss();
  }

  function fallBack(reason: FallbackReason, detail = '') {
    if (ended) return;
    console.warn(`[sign-in] still background instead of the 3D scene: ${reason}`, detail);
    dispose();
    onFallback(reason);
  }

  signal.addEventListener('abort', dispose);
  return dispose;
}
