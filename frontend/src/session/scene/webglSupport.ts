// Whether this machine should draw the moving sign-in picture at all: WebGL 2 on a real
// graphics processor. A software renderer would draw it, but slowly enough to make the
// form itself stutter on an older laptop, so it keeps the still picture.

const SOFTWARE_RENDERERS = /llvmpipe|softpipe|lavapipe|swiftshader|swrast|software|basic render/i;

export function isSoftwareRenderer(name: string): boolean {
  return SOFTWARE_RENDERERS.test(name);
}

// The name of the renderer behind a context, unmasked where the browser allows it.
export function rendererName(gl: WebGL2RenderingContext): string {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  return typeof name === 'string' ? name : '';
}

// A WebGL 2 context for `canvas` on hardware, or null. Under automation (the end-to-end
// tests, which run on a machine without a graphics processor) a software renderer is
// accepted, so that the tests see the scene that users see.
export function hardwareContext(canvas: HTMLCanvasElement): WebGL2RenderingContext | null {
  const automated = typeof navigator !== 'undefined' && navigator.webdriver === true;
  let gl: WebGL2RenderingContext | null = null;
  try {
    gl = canvas.getContext('webgl2', {
      alpha: false,
      antialias: true,
      depth: true,
      powerPreference: 'high-performance',
      failIfMajorPerformanceCaveat: !automated,
    });
  } catch {
    return null;
  }
  if (!gl) return null;
  if (!automated && isSoftwareRenderer(rendererName(gl))) {
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return null;
  }
  return gl;
}
