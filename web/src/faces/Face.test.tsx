import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CharacterFace, Face } from './Face.tsx';

describe('face drawing', () => {
  it('a 28 px working face shows a green dot instead of the mark, and no mouth', () => {
    const { container } = render(<Face color="cat" expression="working" size={28} />);
    expect(container.querySelector('.korvi-face-dot')?.getAttribute('fill')).toBe('#3DD68C');
    expect(container.querySelector('.korvi-face-mouth')).toBeNull();
    expect(container.querySelector('.korvi-face-mark')).toBeNull();
  });

  it('a full-size face has its mouth and mark and no dot; idle is drawn resting', () => {
    const { container } = render(<Face color="cat" expression="idle" size={40} label="Cat" />);
    const svg = container.querySelector('svg');
    expect(svg?.getAttribute('data-expression')).toBe('resting');
    expect(svg?.getAttribute('role')).toBe('img');
    expect(container.querySelector('.korvi-face-mouth')).not.toBeNull();
    expect(container.querySelector('.korvi-face-dot')).toBeNull();
  });

  it('tints the body and picks the ink by the body colour', () => {
    const { container } = render(<CharacterFace character="cat" tint="lemon" size={40} />);
    const paths = container.querySelectorAll('path');
    expect([...paths].some((p) => p.getAttribute('fill') === '#FDE047')).toBe(true);
    expect(container.querySelector('[fill="#141312"]')).not.toBeNull();
  });
});
