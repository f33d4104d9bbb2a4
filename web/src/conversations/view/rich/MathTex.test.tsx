import { render, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { MathTex } from './MathTex.tsx';

describe('MathTex', () => {
  it('shows the TeX as code until the typesetter has loaded, then typesets it', async () => {
    const { container } = render(<MathTex tex="x^2" display />);
    expect(container.querySelector('code')?.textContent).toBe('x^2');
    await waitFor(() => {
      expect(container.querySelector('.katex-display math annotation')?.textContent).toBe('x^2');
    });
    expect(container.querySelector('code')).toBeNull();
  });

  it.each([
    ['\\href{javascript:alert(1)}{x}'],
    ['\\url{javascript:alert(1)}'],
    ['\\htmlId{pwn}{x} \\includegraphics{https://tracker.example/x.png}'],
  ])('draws %j without links, images or ids', async (tex) => {
    const { container } = render(<MathTex tex={tex} display={false} />);
    await waitFor(() => {
      expect(container.querySelector('.katex')).not.toBeNull();
    });
    expect(container.querySelector('a, img, [id], [href]')).toBeNull();
  });

  it('draws broken TeX as an error in place instead of failing the reply', async () => {
    const { container } = render(<MathTex tex={'\\frac{1}{'} display={false} />);
    await waitFor(() => {
      expect(container.querySelector('.katex-error')?.textContent).toBe('\\frac{1}{');
    });
  });
});
