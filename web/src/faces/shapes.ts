// Body outlines of the characters on a 64 by 64 canvas.

const f = (n: number): string => n.toFixed(2).replace(/\.?0+$/, '');

function circle(cx: number, cy: number, r: number): string {
  return `M${f(cx - r)} ${f(cy)}a${f(r)} ${f(r)} 0 1 0 ${f(2 * r)} 0a${f(r)} ${f(r)} 0 1 0 ${f(-2 * r)} 0Z`;
}

function polygon(points: readonly (readonly [number, number])[]): string {
  return `${points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${f(x)} ${f(y)}`).join('')}Z`;
}

// A regular polygon (or a star when `inner` is given) with its first point straight up.
function regular(cx: number, cy: number, r: number, sides: number, inner?: number): string {
  const points: [number, number][] = [];
  const count = inner === undefined ? sides : sides * 2;
  for (let i = 0; i < count; i += 1) {
    const radius = inner !== undefined && i % 2 === 1 ? inner : r;
    const angle = -Math.PI / 2 + (i * 2 * Math.PI) / count;
    points.push([cx + radius * Math.cos(angle), cy + radius * Math.sin(angle)]);
  }
  return polygon(points);
}

function petals(cx: number, cy: number, count: number, distance: number, r: number): string {
  let d = '';
  for (let i = 0; i < count; i += 1) {
    const angle = -Math.PI / 2 + (i * 2 * Math.PI) / count;
    d += circle(cx + distance * Math.cos(angle), cy + distance * Math.sin(angle), r);
  }
  return d;
}

/** Each character's body outline; several sub-paths are filled as one shape. */
export const BODY_PATHS: Readonly<Record<string, string>> = {
  chief: 'M14 9H42L53 20V55H14Z',
  expense: circle(33, 32, 21.5),
  talent: 'M32 13L52 49H12Z',
  account: petals(32.5, 32, 4, 10.5, 11.5) + circle(32.5, 32, 11),
  research: 'M32 8C36 15 51 28 51 40A19 19 0 0 1 13 40C13 28 28 15 32 8Z',
  inbox: 'M34 8A15 15 0 0 1 49 23V41A15 15 0 0 1 19 41V23A15 15 0 0 1 34 8Z',
  dataops:
    circle(21, 37, 10) +
    circle(32, 27, 14) +
    circle(45, 36, 10.5) +
    'M21 30H45V47H21Z' +
    circle(32, 40, 8),
  sales: regular(32.5, 34, 24, 5, 12),
  heart: 'M32 53C8 38 8 16 21 13C27 12 31 16 32 20C33 16 37 12 43 13C56 16 56 38 32 53Z',
  diamond: 'M32 11L51 32L32 53L13 32Z',
  hexagon: regular(32, 33, 21, 6),
  ghost: 'M13 30A19 19 0 0 1 51 30V55L45 50L38.5 55L32 50L25.5 55L19 50L13 55Z',
  flower: petals(32, 32, 5, 13, 10.5) + circle(32, 32, 13),
  shield: 'M32 8L52 15V30C52 44 43 52 32 57C21 52 12 44 12 30V15Z',
  egg: 'M32 7C44 7 52 26 52 38C52 50 43 57 32 57C21 57 12 50 12 38C12 26 20 7 32 7Z',
  bean: 'M22 12C32 6 46 10 50 22C53 32 49 37 49 44C49 54 37 58 26 54C14 50 10 38 12 28C13 20 16 15 22 12Z',
  mushroom:
    'M8 30C8 14 20 7 32 7C44 7 56 14 56 30C56 34 53 35 50 35H14C11 35 8 34 8 30Z' +
    'M21 33H43V50C43 55 38 57 32 57C26 57 21 55 21 50Z',
  cat: 'M14 26L13 9L25 18H39L51 9L50 26C55 32 55 44 49 50C43 56 21 56 15 50C9 44 9 32 14 26Z',
  bear: circle(32, 36, 20) + circle(16.5, 19.5, 7.5) + circle(47.5, 19.5, 7.5),
  square: 'M18 12H46A6 6 0 0 1 52 18V46A6 6 0 0 1 46 52H18A6 6 0 0 1 12 46V18A6 6 0 0 1 18 12Z',
  pentagon: regular(32, 35, 23, 5),
  leaf: 'M11 53C11 28 26 10 55 9C55 36 38 53 11 53Z',
  gem: 'M20 12H44L54 25L32 55L10 25Z',
  blob: 'M32 9C44 8 54 16 54 28C55 38 52 46 44 52C36 57 24 56 18 50C11 44 9 34 11 26C13 16 22 10 32 9Z',
};

/** The folded corner drawn over the note character. */
export const CURL_PATH = 'M42 9V20H53Z';
