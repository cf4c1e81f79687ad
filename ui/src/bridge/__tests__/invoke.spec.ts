import { afterEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { invoke } from '..';
import { installFakeNative } from '../../test/fake-native';

afterEach(() => {
  window.history.replaceState(null, '', '/');
});

describe('invoke in the desktop web view', () => {
  function answerWith(reply: () => Promise<unknown>) {
    const postMessage = vi.fn(reply);
    window.webkit = { messageHandlers: { invoke: { postMessage } } };
    onTestFinished(() => {
      delete window.webkit;
    });
    return postMessage;
  }

  it('posts the call as JSON text and decodes the JSON text of the reply', async () => {
    const postMessage = answerWith(async () => '{"id":"g1","name":"Dév","entries":[{"enabled":true}]}');

    await expect(invoke('add_group', { name: 'Dév' })).resolves.toEqual({
      id: 'g1',
      name: 'Dév',
      entries: [{ enabled: true }],
    });
    expect(postMessage).toHaveBeenCalledWith('{"cmd":"add_group","args":{"name":"Dév"}}');
  });

  it.each([
    ['an Error carrying the native text', () => Promise.reject(new Error('Group not found: g9')), 'Group not found: g9'],
    ['a reply that is not JSON text', async () => '{"id":', "the command's reply is not valid JSON"],
    ['a reply that is not text at all', async () => ({ id: 'g1' }), "the command's reply is not valid JSON"],
  ])('rejects with a text for %s', async (_kind, reply, text) => {
    answerWith(reply);

    await expect(invoke('delete_group', { groupId: 'g9' })).rejects.toBe(text);
  });

  describe("with the reply sent through the window's reply channel", () => {
    const send = (key: string, ...value: [] | [unknown]) => window.__pelkoTakeReply?.(key, ...value);

    it.each([
      ['before the answer that names it', 'before'],
      ['after the answer that names it', 'after'],
    ])('resolves with a reply that comes %s', async (_when, order) => {
      answerWith(async () => {
        if (order === 'before') send('41', { id: 'g1', name: 'Dév' });
        else setTimeout(() => send('41', { id: 'g1', name: 'Dév' }), 0);
        return '@41';
      });

      await expect(invoke('add_group', { name: 'Dév' })).resolves.toEqual({ id: 'g1', name: 'Dév' });
    });

    it('keeps the replies of overlapping calls apart by their keys', async () => {
      const replies = ['@1', '@2'];
      answerWith(async () => replies.shift());
      const first = invoke('get_config');
      const second = invoke('read_hosts_file');
      await Promise.resolve();
      send('2', []);
      send('1', { theme: 'dark' });

      await expect(Promise.all([first, second])).resolves.toEqual([{ theme: 'dark' }, []]);
    });

    it('resolves with a reply that is null', async () => {
      answerWith(async () => '@5');
      const call = invoke('save_config');
      send('5', null);

      await expect(call).resolves.toBeNull();
    });

    it('tells the caller that the reply has begun when the answer comes, before the reply itself', async () => {
      answerWith(async () => '@12');
      const begun = vi.fn();
      let settled = false;
      const call = invoke('read_hosts_file', {}, { onReplyBegun: begun }).finally(() => {
        settled = true;
      });
      await Promise.resolve();
      await Promise.resolve();

      expect(begun).toHaveBeenCalledOnce();
      expect(settled).toBe(false);
      send('12', []);
      await expect(call).resolves.toEqual([]);
      expect(begun).toHaveBeenCalledOnce();
    });

    it('rejects with a text when the window could not send the reply', async () => {
      answerWith(async () => '@9');
      const call = invoke('read_hosts_file');
      send('9');

      await expect(call).rejects.toBe("the command's reply is not valid JSON");
    });
  });

  it('sends an empty object when a command takes no arguments', async () => {
    const native = installFakeNative({ get_system_hosts_path: () => '/etc/hosts' });

    await expect(invoke('get_system_hosts_path')).resolves.toBe('/etc/hosts');
    expect(native.calls).toEqual([{ cmd: 'get_system_hosts_path', args: {} }]);
  });

  it.each([
    ['an Error carrying the native text', new Error('Group not found: g9'), 'Group not found: g9'],
    ['a bare text', 'Invalid input: Hostname too long', 'Invalid input: Hostname too long'],
  ])('rejects with the error text when the web view rejects with %s', async (_kind, failure, text) => {
    installFakeNative({ delete_group: () => Promise.reject(failure) });

    await expect(invoke('delete_group', { groupId: 'g9' })).rejects.toBe(text);
  });

  it('uses the web view even when the address carries a bridge token', async () => {
    window.history.replaceState(null, '', '/?bridge=secret');
    const fetchMock = vi.fn();
    vi.stubGlobal('fetch', fetchMock);
    installFakeNative({ flush_dns: () => 'flushed' });

    await expect(invoke('flush_dns')).resolves.toBe('flushed');
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('invoke through the development server', () => {
  function serveWith(response: () => Promise<Response>) {
    window.history.replaceState(null, '', '/?bridge=tok%2B1');
    const fetchMock = vi.fn(response);
    vi.stubGlobal('fetch', fetchMock);
    return fetchMock;
  }

  it('posts the arguments as JSON with the token from the address', async () => {
    const fetchMock = serveWith(async () => new Response('[]', { status: 200 }));

    await invoke('reorder_groups', { groupIds: ['a', 'b'] });
    await invoke('write_hosts_file');

    expect(fetchMock.mock.calls).toEqual([
      [
        '/invoke/reorder_groups',
        {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': 'tok+1' },
          body: '{"groupIds":["a","b"]}',
        },
      ],
      ['/invoke/write_hosts_file', expect.objectContaining({ body: '{}' })],
    ]);
  });

  it.each([
    [200, '{"id":"g1","entries":[]}', { id: 'g1', entries: [] }],
    [200, 'null', null],
    [200, '"/etc/hosts"', '/etc/hosts'],
    [200, '{"name":"Dév 开发 \u{1F600}"}', { name: 'Dév 开发 \u{1F600}' }],
  ])('HTTP %i with %s resolves with the decoded body', async (status, body, reply) => {
    serveWith(async () => new Response(body, { status }));

    await expect(invoke('any')).resolves.toEqual(reply);
  });

  it.each([
    [400, '"Group not found: g9"', 'Group not found: g9'],
    [400, '"Command plugin:window|minimize not found"', 'Command plugin:window|minimize not found'],
    [403, 'bad token', 'Bridge request failed with HTTP 403: bad token'],
    [400, '{"not":"a text"}', 'Bridge request failed with HTTP 400: {"not":"a text"}'],
    [200, 'not json', 'Bridge request failed with HTTP 200: not json'],
    [500, '', 'Bridge request failed with HTTP 500'],
  ])('HTTP %i with %s rejects with a text', async (status, body, text) => {
    serveWith(async () => new Response(body, { status }));

    await expect(invoke('any')).rejects.toBe(text);
  });

  it('tells the caller that the reply has begun once the headers are in, while the body still comes', async () => {
    let finishBody: () => void = () => undefined;
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(new TextEncoder().encode('[{"id":'));
        finishBody = () => {
          controller.enqueue(new TextEncoder().encode('"g1"}]'));
          controller.close();
        };
      },
    });
    serveWith(async () => new Response(body, { status: 200 }));
    const begun = vi.fn();
    let settled = false;

    const call = invoke('read_hosts_file', {}, { onReplyBegun: begun }).finally(() => {
      settled = true;
    });
    await vi.waitFor(() => expect(begun).toHaveBeenCalledOnce());
    expect(settled).toBe(false);
    finishBody();

    await expect(call).resolves.toEqual([{ id: 'g1' }]);
  });

  it('rejects with the network failure as text', async () => {
    serveWith(() => Promise.reject(new TypeError('Failed to fetch')));

    await expect(invoke('get_config')).rejects.toBe('Failed to fetch');
  });
});

it('rejects with a text when the page has no bridge at all', async () => {
  await expect(invoke('get_config')).rejects.toMatch(/^No command bridge/);
});
