// The sign-in picture's shaders. The sky and the sea are drawn per pixel over the whole
// window in CSS pixels (origin top left), so they line up with the layout the page
// measures; the globe is a lit sphere between them, half sunk behind the sea line.

const SCREEN_POINT = /* glsl */ `
uniform vec2 uSize;
uniform float uRatio;
vec2 screenPoint() {
  return vec2(gl_FragCoord.x, uSize.y * uRatio - gl_FragCoord.y) / uRatio;
}
float hash(vec2 p) {
  p = fract(p * vec2(443.897, 441.423));
  p += dot(p, p.yx + 19.19);
  return fract((p.x + p.y) * p.x);
}
`;

export const FULL_SCREEN_VERTEX = /* glsl */ `
void main() {
  gl_Position = vec4(position.xy, 0.0, 1.0);
}
`;

export const SKY_FRAGMENT = /* glsl */ `
${SCREEN_POINT}
uniform float uTime;
uniform vec2 uSun;
uniform float uHorizon;
uniform vec3 uGlobe;

void main() {
  vec2 p = screenPoint();
  float t = clamp(p.y / uHorizon, 0.0, 1.0);
  vec3 col = mix(vec3(0.010, 0.024, 0.058), vec3(0.035, 0.125, 0.215), pow(t, 2.2));
  // The low sun warms the sky near the sea line on its side.
  float sunSide = exp(-abs(p.x - uSun.x) / (uSize.x * 0.45));
  col += vec3(0.20, 0.10, 0.04) * pow(t, 6.0) * sunSide * 0.8;

  // Stars: at most one per 4 x 4 CSS pixels, each with its own slow twinkle.
  vec2 cell = floor(p / 4.0);
  float h = hash(cell);
  if (h > 0.988) {
    vec2 centre = (cell + 0.5 + (vec2(hash(cell + 7.1), hash(cell + 3.7)) - 0.5) * 0.5) * 4.0;
    float size = 0.7 + 0.8 * hash(cell + 9.2);
    float twinkle = 0.6 + 0.4 * sin(uTime * (0.5 + 1.8 * hash(cell + 1.3)) + h * 400.0);
    float star = smoothstep(size, 0.0, length(p - centre)) * twinkle;
    float fade = (1.0 - smoothstep(0.5, 0.92, t)) * smoothstep(90.0, 280.0, length(p - uSun));
    col += vec3(0.85, 0.92, 1.0) * star * fade;
  }

  // The sun: a small disc with a wide warm halo.
  float ds = length(p - uSun);
  col += vec3(1.0, 0.62, 0.30) * exp(-ds / 170.0) * 0.32;
  col += vec3(1.0, 0.80, 0.52) * exp(-ds / 36.0) * 0.55;
  col = mix(col, vec3(1.0, 0.93, 0.78), smoothstep(12.5, 10.5, ds));

  // The globe's atmosphere seen against the sky.
  float dg = max(length(p - uGlobe.xy) - uGlobe.z, 0.0);
  col += vec3(0.14, 0.52, 0.72) * exp(-dg / (uGlobe.z * 0.16)) * 0.4;

  col += (hash(gl_FragCoord.xy) - 0.5) / 255.0;
  gl_FragColor = vec4(col, 1.0);
}
`;

export const SEA_FRAGMENT = /* glsl */ `
${SCREEN_POINT}
uniform float uTime;
uniform vec2 uSun;
uniform float uHorizon;
uniform vec3 uGlobe;

void main() {
  vec2 p = screenPoint();
  float dy = p.y - uHorizon;
  if (dy < -2.0) discard;
  // Distance grows towards the sea line: 1 at the bottom of the window.
  float depth = max(uSize.y - uHorizon, 1.0);
  float z = 1.0 / max(dy / depth, 0.004);
  float near = exp(-z * 0.08);
  vec2 w = vec2((p.x - uSize.x * 0.5) / uSize.x * z * 6.0, z * 1.2);
  float wave = sin(w.x * 1.3 + w.y * 2.1 - uTime * 1.1) * 0.5
             + sin(-w.x * 2.3 + w.y * 3.7 - uTime * 1.7) * 0.3
             + sin(w.x * 4.1 + w.y * 5.3 - uTime * 2.3) * 0.2;

  vec3 col = mix(vec3(0.05, 0.15, 0.23), vec3(0.012, 0.06, 0.105), near);
  col += vec3(0.03, 0.09, 0.12) * wave * near * 0.7;

  // The sun's path on the water, glittering where the waves face it.
  float path = exp(-abs(p.x - uSun.x) / (8.0 + dy * 0.55));
  float sparkle = pow(max(0.0, sin(w.x * 9.0 + uTime * 2.0) * sin(w.y * 7.0 - uTime * 1.3)), 6.0);
  col += vec3(1.0, 0.74, 0.44) * path * (0.16 + 1.3 * sparkle * near);

  // A faint reflection under the globe.
  float gpath = exp(-abs(p.x - uGlobe.x) / (uGlobe.z * 0.6)) * exp(-max(dy, 0.0) / (uGlobe.z * 0.9));
  col += vec3(0.05, 0.25, 0.32) * gpath * 0.35 * (0.7 + 0.3 * wave);

  // The sea line: a soft haze.
  col += vec3(0.25, 0.45, 0.55) * exp(-abs(dy) / 1.8) * 0.45;

  col += (hash(gl_FragCoord.xy) - 0.5) / 255.0;
  gl_FragColor = vec4(col, smoothstep(-2.0, 1.5, dy));
}
`;

export const GLOBE_VERTEX = /* glsl */ `
varying vec3 vNormal;
varying vec3 vLocal;
void main() {
  vLocal = normalize(position);
  vNormal = normalize(normalMatrix * normal);
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}
`;

export const GLOBE_FRAGMENT = /* glsl */ `
uniform vec3 uLight;
varying vec3 vNormal;
varying vec3 vLocal;
const float PI = 3.14159265;
const float GRID = PI / 12.0;

// 1 on a graticule line every 15 degrees, fading over about one pixel.
float gridLine(float value, float width) {
  float d = 0.5 - abs(fract(value) - 0.5);
  return 1.0 - smoothstep(0.0, width * 1.2, d);
}

void main() {
  vec3 n = normalize(vNormal);
  float lat = asin(clamp(vLocal.y, -1.0, 1.0));
  float lon = atan(vLocal.z, vLocal.x);
  float ring = max(length(vLocal.xz), 1e-3);
  // fwidth of the angle itself jumps at the seam of atan; the point's own change does not.
  float lonWidth = length(fwidth(vLocal.xz)) / ring / GRID;
  float latWidth = fwidth(lat) / GRID;
  float grid = max(gridLine(lon / GRID, lonWidth) * smoothstep(0.05, 0.3, cos(lat)), gridLine(lat / GRID, latWidth));

  float light = dot(n, uLight);
  float day = smoothstep(-0.15, 0.35, light);
  vec3 col = mix(vec3(0.012, 0.045, 0.085), vec3(0.04, 0.25, 0.36) * (0.35 + 0.65 * max(light, 0.0)), day);
  col += vec3(0.25, 0.75, 0.85) * grid * mix(0.10, 0.3, day);
  vec3 halfway = normalize(uLight + vec3(0.0, 0.0, 1.0));
  col += vec3(1.0, 0.85, 0.6) * pow(max(dot(n, halfway), 0.0), 40.0) * 0.45;
  float rim = pow(1.0 - max(n.z, 0.0), 2.5);
  col += vec3(0.20, 0.60, 0.85) * rim * (0.25 + 0.75 * day) * 0.9;
  gl_FragColor = vec4(col, 1.0);
}
`;
