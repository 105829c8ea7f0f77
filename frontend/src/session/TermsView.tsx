import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { Alert } from '../ui/Alert';
import { SESSION_RULE } from './sessionTexts';
import { termsDocument } from './termsDocument';

// The terms of use in the UI language; compact inside dialogs.
export function TermsView({ compact = false }: { compact?: boolean }) {
  const tag = useUiTag();
  const doc = termsDocument(useLanguage(SESSION_RULE));
  return (
    <article lang={tag} className="sv-terms">
      {compact ? (
        <p className="sv-terms-effective">{doc.effective}</p>
      ) : (
        <header>
          <h1 className="sv-terms-title">{doc.title}</h1>
          <p className="sv-terms-effective">{doc.effective}</p>
        </header>
      )}
      {doc.notice && <Alert type="info">{doc.notice}</Alert>}
      <p>{doc.intro}</p>
      {doc.sections.map((section) => (
        <section key={section.id} id={`terms-${section.id}`}>
          <h2 className="sv-terms-heading">{section.heading}</h2>
          {section.body.map((paragraph, index) =>
            Array.isArray(paragraph) ? (
              <ul key={index}>
                {paragraph.map((item) => (
                  <li key={item}>{item}</li>
                ))}
              </ul>
            ) : (
              <p key={index}>{paragraph}</p>
            ),
          )}
        </section>
      ))}
    </article>
  );
}
