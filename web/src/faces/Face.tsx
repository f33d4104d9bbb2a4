import { useEffect, useRef, useState } from 'react';
import { drawnExpression, SMALL_FACE, statusDot, type Expression } from './expressions.ts';
import { Eyes, Mark, Mouth } from './FaceFeatures.tsx';
import { bodyColor, inkFor, lookOfReference, type Look } from './look.ts';
import { parseLook, writeLook } from './look.ts';
import { BODY_PATHS, CURL_PATH } from './shapes.ts';
import './faces.css';

/** Props of {@link Face}. */
export interface FaceProps {
  /** A look code, a crew colour variable or a character's default colour. */
  readonly color: string;
  readonly expression?: Expression | undefined;
  /** Width and height in pixels. */
  readonly size?: number;
  /** Makes the face an image with this name. */
  readonly label?: string;
  /** Draws it without motion. */
  readonly still?: boolean;
  /** The eyes follow the pointer. */
  readonly followPointer?: boolean;
  /** Lively eyes of the picker: the character's position in the list. */
  readonly lively?: number;
  /** Changing this makes the face pop in again. */
  readonly popKey?: string | number;
}

/** A bot drawn as its character in its colour, showing an expression. */
export function Face({ color, ...rest }: FaceProps) {
  return <LookFace look={lookOfReference(color)} {...rest} />;
}

/** A character drawn by key with an optional palette tint. */
export function CharacterFace({
  character,
  tint,
  ...rest
}: Omit<FaceProps, 'color'> & { readonly character: string; readonly tint?: string | undefined }) {
  return <LookFace look={parseLook(writeLook(character, tint))} {...rest} />;
}

const FOLLOW_X = 2.6;
const FOLLOW_Y = 2;
const FOLLOW_RANGE = 300;

// Moves the eyes toward the pointer, in proportion to its distance up to a limit.
function usePointerOffset(enabled: boolean, target: React.RefObject<SVGSVGElement | null>) {
  const [offset, setOffset] = useState<readonly [number, number]>([0, 0]);
  useEffect(() => {
    if (!enabled) {
      return undefined;
    }
    const move = (event: PointerEvent) => {
      const box = target.current?.getBoundingClientRect();
      if (box === undefined) {
        return;
      }
      const dx = event.clientX - (box.left + box.width / 2);
      const dy = event.clientY - (box.top + box.height / 2);
      const clamp = (v: number) => Math.max(-1, Math.min(1, v / FOLLOW_RANGE));
      setOffset([clamp(dx) * FOLLOW_X, clamp(dy) * FOLLOW_Y]);
    };
    window.addEventListener('pointermove', move);
    return () => {
      window.removeEventListener('pointermove', move);
    };
  }, [enabled, target]);
  return offset;
}

function LookFace({
  look,
  expression = 'ready',
  size = 32,
  label,
  still = false,
  followPointer = false,
  lively,
  popKey,
}: Omit<FaceProps, 'color'> & { readonly look: Look }) {
  const svg = useRef<SVGSVGElement>(null);
  const [ox, oy] = usePointerOffset(followPointer && !still, svg);
  const drawn = drawnExpression(expression);
  const { character } = look;
  const body = bodyColor(look);
  const ink = inkFor(body);
  const small = size < SMALL_FACE;
  const dot = small ? statusDot(drawn) : undefined;
  const [fx, fy] = character.face;
  const [ax, ay] = character.tiltAbout ?? [32, 32];
  const path = BODY_PATHS[character.key] ?? '';
  const rounding = character.rounding > 0;
  const classes = [
    'korvi-face',
    `korvi-face--${drawn}`,
    still ? 'korvi-face--still' : '',
    followPointer ? 'korvi-face--follow' : '',
    lively === undefined ? '' : `korvi-face--lively-${lively % 8}`,
  ].join(' ');
  return (
    <svg
      ref={svg}
      key={popKey}
      className={classes}
      width={size}
      height={size}
      viewBox="0 0 64 64"
      role={label === undefined ? undefined : 'img'}
      aria-label={label}
      aria-hidden={label === undefined ? true : undefined}
      data-character={character.key}
      data-expression={drawn}
    >
      <g transform="translate(31.5 35) scale(0.86) translate(-32 -32)">
        <g className="korvi-face-pop">
          <g className="korvi-face-body">
            <g transform={`rotate(${character.tilt} ${ax} ${ay})`}>
              {small ? null : (
                <path d={path} transform="translate(1.5 2.5)" fill="rgba(0, 0, 0, 0.22)" />
              )}
              <path
                d={path}
                fill={body}
                stroke={rounding ? body : 'none'}
                strokeWidth={character.rounding}
                strokeLinejoin="round"
              />
              {character.key === 'chief' ? (
                <path className="korvi-face-curl" d={CURL_PATH} fill="rgba(0, 0, 0, 0.16)" />
              ) : null}
              <g
                transform={`translate(${fx} ${fy}) scale(1.15)`}
                fill={ink}
                stroke={ink}
                strokeLinecap="round"
                strokeLinejoin="round"
              >
                <g
                  className="korvi-face-eyes-follow"
                  style={{ transform: `translate(${ox}px, ${oy}px)` }}
                >
                  <g className="korvi-face-eyes" strokeWidth={0}>
                    <Eyes expression={drawn} />
                  </g>
                </g>
                {small ? null : (
                  <g className="korvi-face-mouth" strokeWidth={0}>
                    <Mouth expression={drawn} />
                  </g>
                )}
              </g>
            </g>
          </g>
        </g>
      </g>
      {small ? null : (
        <g className="korvi-face-mark">
          <Mark expression={drawn} />
        </g>
      )}
      {dot === undefined ? null : (
        <circle
          className="korvi-face-dot"
          cx={54}
          cy={10}
          r={8}
          fill={dot}
          stroke="var(--korvi-bg)"
          strokeWidth={3}
        />
      )}
    </svg>
  );
}
