// Eyes, mouths and corner marks of each expression, drawn around the face point.
import type { Expression } from './expressions.ts';

type Drawn = Exclude<Expression, 'idle'>;

const EYE_X = 5.5;
const EYE_Y = -4.1;

function Bar({ x, angle, dy = 0 }: { x: number; angle: number; dy?: number }) {
  return (
    <rect
      x={x - 1.3}
      y={EYE_Y + dy - 2.8}
      width={2.6}
      height={5.6}
      rx={1.3}
      transform={`rotate(${angle} ${x} ${EYE_Y + dy})`}
    />
  );
}

function Arc({ x, d }: { x: number; d: string }) {
  return <path transform={`translate(${x} ${EYE_Y})`} d={d} fill="none" strokeWidth={1.6} />;
}

const HEART =
  'M0 2.6C-3.4 0.4 -3 -2.4 -1.4 -2.6C-0.6 -2.7 -0.1 -2.2 0 -1.6C0.1 -2.2 0.6 -2.7 1.4 -2.6C3 -2.4 3.4 0.4 0 2.6Z';

/** The two eyes of an expression. */
export function Eyes({ expression }: { expression: Drawn }) {
  switch (expression) {
    case 'working':
      return (
        <>
          <Bar x={-EYE_X + 1.6} angle={0} />
          <Bar x={EYE_X + 1.6} angle={0} />
        </>
      );
    case 'needs-you':
      return (
        <>
          <Bar x={-EYE_X} angle={10} dy={-1} />
          <Bar x={EYE_X} angle={-10} dy={-1} />
        </>
      );
    case 'done':
      return (
        <>
          <Arc x={-EYE_X} d="M-2.3 0.9Q0 -2.2 2.3 0.9" />
          <Arc x={EYE_X} d="M-2.3 0.9Q0 -2.2 2.3 0.9" />
        </>
      );
    case 'approved':
      return (
        <g className="korvi-face-hearts">
          <path transform={`translate(${-EYE_X} ${EYE_Y})`} d={HEART} />
          <path transform={`translate(${EYE_X} ${EYE_Y})`} d={HEART} />
        </g>
      );
    case 'handed-back':
      return (
        <>
          <Bar x={-EYE_X} angle={-8} />
          <Arc x={EYE_X} d="M1.8 -1.8L-1.6 0L1.8 1.8" />
        </>
      );
    case 'stuck':
      return (
        <>
          <Arc x={-EYE_X} d="M-1.8 -1.8L1.8 0L-1.8 1.8" />
          <Arc x={EYE_X} d="M1.8 -1.8L-1.8 0L1.8 1.8" />
        </>
      );
    case 'resting':
      return (
        <>
          <Arc x={-EYE_X} d="M-2.3 -0.5Q0 1.9 2.3 -0.5" />
          <Arc x={EYE_X} d="M-2.3 -0.5Q0 1.9 2.3 -0.5" />
        </>
      );
    default:
      return (
        <>
          <Bar x={-EYE_X} angle={-8} />
          <Bar x={EYE_X} angle={8} />
        </>
      );
  }
}

/** The mouth of an expression. */
export function Mouth({ expression }: { expression: Drawn }) {
  const at = 'translate(-0.6 3.2)';
  switch (expression) {
    case 'working':
      return <path transform={at} d="M-2 0.4Q0.6 1.8 2.8 -0.2" fill="none" strokeWidth={1.4} />;
    case 'talking':
      return <ellipse className="korvi-face-talk" transform={at} cx={0} cy={0.8} rx={2.4} ry={2} />;
    case 'needs-you':
      return <circle transform={at} cx={0} cy={0.6} r={1.3} fill="none" strokeWidth={1.3} />;
    case 'done':
      return <path transform={at} d="M-4.2 -0.2Q0 6 4.2 -0.2Z" />;
    case 'handed-back':
      return <path transform={at} d="M-2 0Q0 2 2 0" fill="none" strokeWidth={1.4} />;
    case 'stuck':
      return (
        <path
          transform={at}
          d="M-3.6 1Q-2.7 -0.4 -1.8 1T0 1T1.8 1T3.6 1"
          fill="none"
          strokeWidth={1.3}
        />
      );
    case 'resting':
      return <path transform={at} d="M-1.6 0.6H1.6" fill="none" strokeWidth={1.4} />;
    default:
      return <path transform={at} d="M-3.4 -0.1Q0 4.8 3.4 -0.1Z" />;
  }
}

const LIGHT = 'rgba(247, 244, 238, 0.85)';

function Pings({ color, count }: { color: string; count: 2 | 3 }) {
  const arcs = ['M49 15Q53 13.5 54 9.5', 'M52 18.5Q57 17 58.5 12', 'M55 22Q61 20.5 62.5 14.5'];
  return (
    <g
      className="korvi-face-pings"
      fill="none"
      stroke={color}
      strokeWidth={2}
      strokeLinecap="round"
    >
      {arcs.slice(0, count).map((d) => (
        <path key={d} d={d} />
      ))}
    </g>
  );
}

/** The mark at the face's upper right. */
export function Mark({ expression }: { expression: Drawn }) {
  switch (expression) {
    case 'needs-you':
      return <Pings color="#FFB224" count={3} />;
    case 'done':
      return (
        <path
          className="korvi-face-sparkle"
          d="M54 3Q55 9 61 10Q55 11 54 17Q53 11 47 10Q53 9 54 3Z"
          fill={LIGHT}
        />
      );
    case 'approved':
      return (
        <path
          className="korvi-face-heart-mark"
          transform="translate(54.5 10) scale(1.6)"
          d={HEART}
          fill="#F26D7D"
        />
      );
    case 'stuck':
      return (
        <g className="korvi-face-alarm" fill="#FF6369">
          <rect x={52.5} y={2} width={3.4} height={10} rx={1.7} />
          <circle cx={54.2} cy={15.6} r={2} />
        </g>
      );
    case 'resting':
      return (
        <g
          className="korvi-face-zz"
          fill="none"
          stroke="#857F75"
          strokeWidth={1.8}
          strokeLinejoin="round"
          strokeLinecap="round"
        >
          <path d="M47 10H52L47 15H52" />
          <path d="M54 3H58L54 7H58" />
        </g>
      );
    default:
      return <Pings color={LIGHT} count={2} />;
  }
}
