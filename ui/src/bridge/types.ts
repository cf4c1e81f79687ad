export type CommandArgs = Record<string, unknown>;

/** One way of carrying a command call to the native side. Rejects with the error text. */
export type Transport = (cmd: string, args: CommandArgs) => Promise<unknown>;
