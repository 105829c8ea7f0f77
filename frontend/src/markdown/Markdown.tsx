import { useMemo, type MouseEvent, type ReactNode } from 'react';

import { invoke } from '../native/bridge';
import { CopyButton } from '../ui/CopyButton';
import { notify } from '../ui/notify';
import { parseBlocks, type Block } from './blocks';
import { toCsv } from './csv';
import { parseInline, plainInline } from './inline';
import './markdown.css';

export interface MarkdownProps {
  text: string;
  tableCopyLabel?: string;
  codeCopyLabel?: string;
}

// Links leave the page only through the native address check; the web view never
// navigates itself.
function openLink(event: MouseEvent<HTMLAnchorElement>, href: string) {
  event.preventDefault();
  invoke('open_external', { url: href }).catch((error: unknown) => {
    notify.warning(typeof error === 'string' && error ? error : href);
  });
}

function InlineText({ line }: { line: string }) {
  return (
    <>
      {parseInline(line).map((piece, index) => {
        switch (piece.kind) {
          case 'bold':
            return <strong key={index}>{piece.text}</strong>;
          case 'code':
            return <code key={index}>{piece.text}</code>;
          case 'emphasis':
            return <em key={index}>{piece.text}</em>;
          case 'link':
            return (
              <a
                key={index}
                href={piece.href}
                rel="noreferrer"
                onClick={(event) => openLink(event, piece.href)}
              >
                {piece.text}
              </a>
            );
          default:
            return piece.text;
        }
      })}
    </>
  );
}

// Lines of one block, with line breaks between them.
function Lines({ lines }: { lines: string[] }) {
  return (
    <>
      {lines.map((line, index) => (
        <span key={index}>
          {index > 0 && <br />}
          <InlineText line={line} />
        </span>
      ))}
    </>
  );
}

function renderBlock(block: Block, index: number, tableCopyLabel: string, codeCopyLabel: string): ReactNode {
  switch (block.kind) {
    case 'code':
      return (
        <div key={index} className="sv-md-code">
          <div className="sv-md-bar">
            <span>{block.language}</span>
            <CopyButton className="sv-md-copy" label={codeCopyLabel} text={() => block.text} />
          </div>
          <pre>
            <code>{block.text}</code>
          </pre>
        </div>
      );
    case 'table': {
      const width = block.header.length;
      const cells = (row: string[]) => Array.from({ length: width }, (_, column) => row[column] ?? '');
      return (
        <div key={index} className="sv-md-table">
          <div className="sv-md-bar">
            <CopyButton
              className="sv-md-copy"
              label={tableCopyLabel}
              text={() => toCsv([block.header, ...block.rows].map((row) => cells(row).map(plainInline)))}
            />
          </div>
          <div className="sv-md-table-scroll">
            <table>
              <thead>
                <tr>
                  {block.header.map((cell, column) => (
                    <th key={column} style={{ textAlign: block.align[column] ?? undefined }}>
                      <InlineText line={cell} />
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {block.rows.map((row, rowIndex) => (
                  <tr key={rowIndex}>
                    {cells(row).map((cell, column) => (
                      <td key={column} style={{ textAlign: block.align[column] ?? undefined }}>
                        <InlineText line={cell} />
                      </td>
                    ))}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </div>
      );
    }
    case 'rule':
      return <hr key={index} />;
    case 'heading': {
      const Tag = `h${block.level}` as const;
      return (
        <Tag key={index}>
          <InlineText line={block.text} />
        </Tag>
      );
    }
    case 'quote':
      return (
        <blockquote key={index}>
          <Lines lines={block.lines} />
        </blockquote>
      );
    case 'list': {
      const items = block.items.map((item, itemIndex) => (
        <li key={itemIndex}>
          <InlineText line={item} />
        </li>
      ));
      return block.ordered ? (
        <ol key={index} start={block.start === 1 ? undefined : block.start}>
          {items}
        </ol>
      ) : (
        <ul key={index}>{items}</ul>
      );
    }
    case 'paragraph':
      return (
        <p key={index}>
          <Lines lines={block.lines} />
        </p>
      );
  }
}

// Markdown as React elements inside a `sv-md` container.
export function Markdown({ text, tableCopyLabel = 'CSV', codeCopyLabel = 'Copy' }: MarkdownProps) {
  // The guide re-renders its article on every search keystroke; the body only changes
  // when the article or the language does.
  const blocks = useMemo(() => parseBlocks(text), [text]);
  return (
    <div className="sv-md">
      {blocks.map((block, index) => renderBlock(block, index, tableCopyLabel, codeCopyLabel))}
    </div>
  );
}
