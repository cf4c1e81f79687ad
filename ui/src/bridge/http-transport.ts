import { errorText } from './error-text';
import type { Transport } from './types';

/** The development server's bridge token, when the page was opened with `?bridge=TOKEN`. */
export function bridgeToken(): string | null {
  return new URLSearchParams(window.location.search).get('bridge');
}

function parseJson(body: string): unknown {
  try {
    return JSON.parse(body);
  } catch {
    return undefined;
  }
}

/** Carries commands over HTTP to the development server that serves the page. */
export function httpTransport(token: string): Transport {
  return async (cmd, args, { onReplyBegun }) => {
    let response: Response;
    let body: string;
    try {
      response = await fetch('/invoke/' + cmd, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': token },
        body: JSON.stringify(args),
      });
      // The headers are in; a large body takes seconds more to arrive.
      onReplyBegun?.();
      // Bytes first, then one decode: Chromium's text() builds the string as the body comes in,
      // which takes half as long again for a reply of 100+ MB. Both decode UTF-8 the same way.
      body = new TextDecoder().decode(await response.arrayBuffer());
    } catch (failure) {
      throw errorText(failure);
    }
    const value = parseJson(body);
    if (response.status === 200 && value !== undefined) return value;
    if (response.status === 400 && typeof value === 'string') throw value;
    throw `Bridge request failed with HTTP ${response.status}${body ? ': ' + body : ''}`;
  };
}
