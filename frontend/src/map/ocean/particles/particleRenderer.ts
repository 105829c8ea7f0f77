// Draws the particle trails with instanced quads, one instance per particle and one
// draw per trail segment, through the map library's own projection code so the same
// program serves the flat map and the globe.
import type { CustomRenderMethodInput } from 'maplibre-gl';

import { MAX_PARTICLES, RECORD_INTERVAL, TRAIL_SLOTS, type ParticleSystem } from './particleSystem';

export const HALF_WIDTH = 1;
export const HALO_WIDTH = 0.9;
const HALO_ALPHA = 0.42;
const CLIP_OUT = 'vec4(2.0, 2.0, 2.0, 1.0)';

export class ParticleError extends Error {}

export const NO_INSTANCING =
  'particles: instanced drawing is not available (WebGL1 without ANGLE_instanced_arrays)';

type GL = WebGLRenderingContext | WebGL2RenderingContext;

interface Instancing {
  divisor(index: number, divisor: number): void;
  drawInstanced(mode: number, first: number, count: number, instances: number): void;
  createVertexArray(): unknown;
  bindVertexArray(vao: unknown): void;
  deleteVertexArray(vao: unknown): void;
  hasVertexArrays: boolean;
}

function isWebGL2(gl: GL): gl is WebGL2RenderingContext {
  return typeof WebGL2RenderingContext !== 'undefined' && gl instanceof WebGL2RenderingContext;
}

function instancingOf(gl: GL): Instancing {
  if (isWebGL2(gl)) {
    return {
      divisor: (i, d) => gl.vertexAttribDivisor(i, d),
      drawInstanced: (m, f, c, n) => gl.drawArraysInstanced(m, f, c, n),
      createVertexArray: () => gl.createVertexArray(),
      bindVertexArray: (v) => gl.bindVertexArray(v as WebGLVertexArrayObject | null),
      deleteVertexArray: (v) => gl.deleteVertexArray(v as WebGLVertexArrayObject | null),
      hasVertexArrays: true,
    };
  }
  const instanced = gl.getExtension('ANGLE_instanced_arrays');
  if (!instanced) throw new ParticleError(NO_INSTANCING);
  const vao = gl.getExtension('OES_vertex_array_object');
  return {
    divisor: (i, d) => instanced.vertexAttribDivisorANGLE(i, d),
    drawInstanced: (m, f, c, n) => instanced.drawArraysInstancedANGLE(m, f, c, n),
    createVertexArray: () => vao?.createVertexArrayOES() ?? null,
    bindVertexArray: (v) => vao?.bindVertexArrayOES(v as WebGLVertexArrayObjectOES | null),
    deleteVertexArray: (v) => vao?.deleteVertexArrayOES(v as WebGLVertexArrayObjectOES | null),
    hasVertexArrays: !!vao,
  };
}

// The halo shows what would otherwise vanish on light water: palette colours, and an
// explicit colour lighter than middle grey.
export function wantsHalo(colour: readonly number[] | null): boolean {
  if (!colour) return true;
  return 0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2] > 0.5;
}

function vertexSource(webgl2: boolean, prelude: string, define: string): string {
  const attribute = webgl2 ? 'in' : 'attribute';
  const varying = webgl2 ? 'out' : 'varying';
  return `${webgl2 ? '#version 300 es\n' : ''}${prelude}
${define}
${attribute} vec2 a_corner;
${attribute} vec2 a_start;
${attribute} vec2 a_end;
${attribute} vec4 a_head;
${attribute} vec4 a_colour;
uniform vec2 u_viewport;
uniform float u_start_step;
uniform vec2 u_ages;
uniform float u_opacity;
uniform vec4 u_fixed_colour;
uniform float u_use_fixed;
uniform float u_half_width;
uniform float u_halo_width;
${varying} vec4 v_colour;
${varying} float v_line_alpha;
${varying} float v_distance;
${varying} float v_half_width;
void main() {
  float born = u_start_step >= a_head.w ? 1.0 : 0.0;
  float age = mix(u_ages.x, u_ages.y, a_corner.x);
  float fresh = clamp(1.0 - age, 0.0, 1.0);
  float alpha = a_head.z * born * u_opacity * fresh;
  v_line_alpha = alpha;
  v_half_width = u_half_width * (0.45 + 0.55 * fresh);
  v_distance = 0.0;
  v_colour = vec4(0.0);
  if (alpha <= 0.002) { gl_Position = ${CLIP_OUT}; return; }
  vec4 p0 = projectTile(a_start);
  vec4 p1 = projectTile(a_end);
  vec2 half_viewport = 0.5 * u_viewport;
  vec2 s0 = p0.xy / p0.w * half_viewport;
  vec2 s1 = p1.xy / p1.w * half_viewport;
  vec2 along = s1 - s0;
  float len = length(along);
  vec2 dir = len > 1e-6 ? along / len : vec2(1.0, 0.0);
  vec2 normal = vec2(-dir.y, dir.x);
  float width = v_half_width + u_halo_width + 1.0;
  vec4 p = a_corner.x < 0.5 ? p0 : p1;
  p.xy += normal * (a_corner.y * width) / half_viewport * p.w;
  gl_Position = p;
  v_distance = a_corner.y * width;
  vec4 colour = mix(a_colour, u_fixed_colour, u_use_fixed);
  v_colour = vec4(colour.rgb * colour.a * alpha, colour.a * alpha);
}
`;
}

function fragmentSource(webgl2: boolean): string {
  const varying = webgl2 ? 'in' : 'varying';
  return `${webgl2 ? '#version 300 es\n' : ''}precision highp float;
${varying} vec4 v_colour;
${varying} float v_line_alpha;
${varying} float v_distance;
${varying} float v_half_width;
uniform float u_halo_width;
${webgl2 ? 'out vec4 fragColor;' : ''}
void main() {
  float d = abs(v_distance);
  float core = clamp(v_half_width + 0.5 - d, 0.0, 1.0);
  float outer = clamp(v_half_width + u_halo_width + 0.5 - d, 0.0, 1.0);
  vec4 colour = v_colour * core + vec4(0.0, 0.0, 0.0, ${HALO_ALPHA}) * v_line_alpha * (outer - core);
  ${webgl2 ? 'fragColor' : 'gl_FragColor'} = colour;
}
`;
}

const ATTRIBUTES = ['a_corner', 'a_start', 'a_end', 'a_head', 'a_colour'] as const;
type Attribute = (typeof ATTRIBUTES)[number];
const UNIFORMS = [
  'u_viewport',
  'u_start_step',
  'u_ages',
  'u_opacity',
  'u_fixed_colour',
  'u_use_fixed',
  'u_half_width',
  'u_halo_width',
  'u_projection_matrix',
  'u_projection_fallback_matrix',
  'u_projection_tile_mercator_coords',
  'u_projection_clipping_plane',
  'u_projection_transition',
] as const;
type Uniform = (typeof UNIFORMS)[number];

interface Program {
  program: WebGLProgram;
  attributes: Record<Attribute, number>;
  uniforms: Partial<Record<Uniform, WebGLUniformLocation>>;
}

export interface DrawStyle {
  opacity: number;
  // 0…1 components, or null to colour each particle by its speed.
  colour: readonly [number, number, number, number] | null;
  pixelRatio: number;
}

// mat × translate(ox, oy) × scale(s, s), for a column-major 4 × 4 matrix.
export function withLocalFrame(matrix: ArrayLike<number>, ox: number, oy: number, s: number): Float32Array {
  const m = Array.from(matrix);
  const out = new Float32Array(16);
  for (let r = 0; r < 4; r++) {
    out[r] = m[r] * s;
    out[4 + r] = m[4 + r] * s;
    out[8 + r] = m[8 + r];
    out[12 + r] = m[r] * ox + m[4 + r] * oy + m[12 + r];
  }
  return out;
}

export class ParticleRenderer {
  private readonly instancing: Instancing;
  private readonly webgl2: boolean;
  private readonly programs = new Map<string, Program>();
  private readonly corners: WebGLBuffer;
  private readonly ring: WebGLBuffer;
  private readonly heads: WebGLBuffer;
  private readonly colours: WebGLBuffer;
  private readonly vao: unknown;
  private fullUpload = true;

  constructor(private readonly gl: GL) {
    this.webgl2 = isWebGL2(gl);
    this.instancing = instancingOf(gl);
    this.corners = this.buffer(new Float32Array([0, -1, 0, 1, 1, -1, 1, 1]));
    this.ring = this.buffer(TRAIL_SLOTS * MAX_PARTICLES * 2 * 4);
    this.heads = this.buffer(MAX_PARTICLES * 4 * 4);
    this.colours = this.buffer(MAX_PARTICLES * 4);
    this.vao = this.instancing.hasVertexArrays ? this.instancing.createVertexArray() : null;
  }

  private buffer(data: Float32Array | number): WebGLBuffer {
    const gl = this.gl;
    const buffer = gl.createBuffer();
    if (!buffer) throw new ParticleError('particles: cannot create a buffer');
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    if (typeof data === 'number') gl.bufferData(gl.ARRAY_BUFFER, data, gl.DYNAMIC_DRAW);
    else gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
    return buffer;
  }

  // The whole ring goes up at the next frame (a new local frame, a restored context).
  uploadAll(): void {
    this.fullUpload = true;
  }

  private shader(type: number, source: string): WebGLShader {
    const gl = this.gl;
    const shader = gl.createShader(type);
    if (!shader) throw new ParticleError('particles: cannot create a shader');
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS) && !gl.isContextLost()) {
      const log = gl.getShaderInfoLog(shader) ?? '';
      gl.deleteShader(shader);
      throw new ParticleError(`particles: shader error ${log}`);
    }
    return shader;
  }

  private programFor(shaderData: CustomRenderMethodInput['shaderData']): Program {
    const known = this.programs.get(shaderData.variantName);
    if (known) return known;
    const gl = this.gl;
    const vertex = this.shader(
      gl.VERTEX_SHADER,
      vertexSource(this.webgl2, shaderData.vertexShaderPrelude, shaderData.define),
    );
    const fragment = this.shader(gl.FRAGMENT_SHADER, fragmentSource(this.webgl2));
    const program = gl.createProgram();
    if (!program) throw new ParticleError('particles: cannot create a program');
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    ATTRIBUTES.forEach((name, index) => gl.bindAttribLocation(program, index, name));
    gl.linkProgram(program);
    gl.deleteShader(vertex);
    gl.deleteShader(fragment);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
      const log = gl.getProgramInfoLog(program) ?? '';
      gl.deleteProgram(program);
      throw new ParticleError(`particles: link error ${log}`);
    }
    const attributes = Object.fromEntries(ATTRIBUTES.map((name, index) => [name, index])) as Record<
      Attribute,
      number
    >;
    const uniforms: Program['uniforms'] = {};
    for (const name of UNIFORMS) {
      const location = gl.getUniformLocation(program, name);
      if (location) uniforms[name] = location;
    }
    const made = { program, attributes, uniforms };
    this.programs.set(shaderData.variantName, made);
    return made;
  }

  private upload(system: ParticleSystem, slot: number, colours: Uint8Array): void {
    const gl = this.gl;
    const n = system.count;
    gl.bindBuffer(gl.ARRAY_BUFFER, this.ring);
    if (this.fullUpload) {
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, system.ring);
      this.fullUpload = false;
    } else if (slot >= 0) {
      const start = slot * MAX_PARTICLES * 2;
      gl.bufferSubData(gl.ARRAY_BUFFER, start * 4, system.ring.subarray(start, start + n * 2));
    }
    gl.bindBuffer(gl.ARRAY_BUFFER, this.heads);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, system.heads.subarray(0, n * 4));
    gl.bindBuffer(gl.ARRAY_BUFFER, this.colours);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, colours.subarray(0, n * 4));
  }

  private setProjection(program: Program, args: CustomRenderMethodInput, system: ParticleSystem): void {
    const gl = this.gl;
    const data = args.defaultProjectionData;
    const u = program.uniforms;
    const { originX: ox, originY: oy, scale: s } = system;
    if (u.u_projection_tile_mercator_coords) {
      // The globe: positions are the tile's own coordinates of a "tile" that is the
      // local frame.
      gl.uniform4f(u.u_projection_tile_mercator_coords, ox, oy, s, s);
      if (u.u_projection_matrix)
        gl.uniformMatrix4fv(u.u_projection_matrix, false, new Float32Array(data.mainMatrix));
    } else if (u.u_projection_matrix) {
      gl.uniformMatrix4fv(u.u_projection_matrix, false, withLocalFrame(data.mainMatrix, ox, oy, s));
    }
    if (u.u_projection_fallback_matrix)
      gl.uniformMatrix4fv(
        u.u_projection_fallback_matrix,
        false,
        withLocalFrame(data.fallbackMatrix, ox, oy, s),
      );
    if (u.u_projection_clipping_plane) gl.uniform4f(u.u_projection_clipping_plane, ...data.clippingPlane);
    if (u.u_projection_transition) gl.uniform1f(u.u_projection_transition, data.projectionTransition);
  }

  draw(
    args: CustomRenderMethodInput,
    system: ParticleSystem,
    slot: number,
    colours: Uint8Array,
    style: DrawStyle,
  ): void {
    const gl = this.gl;
    const n = system.count;
    if (!n) return;
    const program = this.programFor(args.shaderData);
    this.upload(system, slot, colours);
    gl.useProgram(program.program);
    const u = program.uniforms;
    this.setProjection(program, args, system);
    if (u.u_viewport) gl.uniform2f(u.u_viewport, gl.drawingBufferWidth, gl.drawingBufferHeight);
    if (u.u_opacity) gl.uniform1f(u.u_opacity, style.opacity);
    if (u.u_use_fixed) gl.uniform1f(u.u_use_fixed, style.colour ? 1 : 0);
    if (u.u_fixed_colour) gl.uniform4f(u.u_fixed_colour, ...(style.colour ?? ([1, 1, 1, 1] as const)));
    if (u.u_half_width) gl.uniform1f(u.u_half_width, HALF_WIDTH * style.pixelRatio);
    if (u.u_halo_width)
      gl.uniform1f(u.u_halo_width, wantsHalo(style.colour) ? HALO_WIDTH * style.pixelRatio : 0);

    const inst = this.instancing;
    inst.bindVertexArray(this.vao);
    const a = program.attributes;
    gl.bindBuffer(gl.ARRAY_BUFFER, this.corners);
    gl.enableVertexAttribArray(a.a_corner);
    gl.vertexAttribPointer(a.a_corner, 2, gl.FLOAT, false, 0, 0);
    inst.divisor(a.a_corner, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.heads);
    gl.enableVertexAttribArray(a.a_head);
    gl.vertexAttribPointer(a.a_head, 4, gl.FLOAT, false, 16, 0);
    inst.divisor(a.a_head, 1);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.colours);
    gl.enableVertexAttribArray(a.a_colour);
    gl.vertexAttribPointer(a.a_colour, 4, gl.UNSIGNED_BYTE, true, 4, 0);
    inst.divisor(a.a_colour, 1);
    gl.enableVertexAttribArray(a.a_start);
    gl.enableVertexAttribArray(a.a_end);
    inst.divisor(a.a_start, 1);
    inst.divisor(a.a_end, 1);

    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.disable(gl.DEPTH_TEST);
    gl.disable(gl.CULL_FACE);

    const slotBytes = MAX_PARTICLES * 2 * 4;
    const frac = system.clock / RECORD_INTERVAL;
    const step = system.step;
    for (let h = TRAIL_SLOTS - 1; h >= 0; h--) {
      const startSlot = (((step - h) % TRAIL_SLOTS) + TRAIL_SLOTS) % TRAIL_SLOTS;
      gl.bindBuffer(gl.ARRAY_BUFFER, this.ring);
      gl.vertexAttribPointer(a.a_start, 2, gl.FLOAT, false, 8, startSlot * slotBytes);
      if (h > 0) {
        const endSlot = (startSlot + 1) % TRAIL_SLOTS;
        gl.vertexAttribPointer(a.a_end, 2, gl.FLOAT, false, 8, endSlot * slotBytes);
      } else {
        gl.bindBuffer(gl.ARRAY_BUFFER, this.heads);
        gl.vertexAttribPointer(a.a_end, 2, gl.FLOAT, false, 16, 0);
      }
      if (u.u_start_step) gl.uniform1f(u.u_start_step, step - h);
      if (u.u_ages) gl.uniform2f(u.u_ages, (h + frac) / 15, h > 0 ? (h - 1 + frac) / 15 : 0);
      inst.drawInstanced(gl.TRIANGLE_STRIP, 0, 4, n);
    }

    if (this.vao) {
      inst.bindVertexArray(null);
    } else {
      // Without vertex arrays the divisors stay on the attribute slots the map reuses.
      for (const index of Object.values(a)) {
        inst.divisor(index, 0);
        gl.disableVertexAttribArray(index);
      }
    }
  }

  destroy(): void {
    const gl = this.gl;
    for (const { program } of this.programs.values()) gl.deleteProgram(program);
    this.programs.clear();
    for (const buffer of [this.corners, this.ring, this.heads, this.colours]) gl.deleteBuffer(buffer);
    if (this.vao) this.instancing.deleteVertexArray(this.vao);
  }
}
