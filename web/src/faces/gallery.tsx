// A development page that draws every character in every expression, to look at.
import { createRoot } from 'react-dom/client';
import '../assets/theme.css';
import { EXPRESSIONS } from './expressions.ts';
import { CharacterFace } from './Face.tsx';
import { CHARACTERS } from './look.ts';

function Gallery() {
  return (
    <table style={{ background: 'var(--korvi-bg)', color: 'var(--korvi-text)', fontSize: 11 }}>
      <thead>
        <tr>
          <th />
          {EXPRESSIONS.map((e) => (
            <th key={e}>{e}</th>
          ))}
          <th>28 px</th>
        </tr>
      </thead>
      <tbody>
        {CHARACTERS.map((ch, i) => (
          <tr key={ch.key}>
            <td>{ch.label}</td>
            {EXPRESSIONS.map((e) => (
              <td key={e}>
                <CharacterFace character={ch.key} expression={e} size={52} still />
              </td>
            ))}
            <td>
              <CharacterFace
                character={ch.key}
                tint={i % 3 === 0 ? 'lemon' : i % 3 === 1 ? 'cocoa' : undefined}
                expression={(['working', 'needs-you', 'stuck'] as const)[i % 3]}
                size={28}
                still
              />
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

const root = document.getElementById('root');
if (root !== null) {
  createRoot(root).render(<Gallery />);
}
